#include "app/win32/com_library.h"

#include "base/system_library_win32.h"

namespace ashveil {

namespace {

ComLibrary Load() {
  using Initialize = HRESULT(WINAPI*)(void*, DWORD);
  ComLibrary library;
  const HMODULE ole = LoadFromSystemFolder(L"ole32.dll");
  if (const auto initialize = FindFunction<Initialize>(ole, "CoInitializeEx")) {
    initialize(nullptr, COINIT_APARTMENTTHREADED);
  }
  library.create_instance =
      FindFunction<ComLibrary::CreateInstance>(ole, "CoCreateInstance");
  return library;
}

}  // namespace

const ComLibrary& ComLibrary::Get() {
  static const ComLibrary library = Load();
  return library;
}

}  // namespace ashveil
