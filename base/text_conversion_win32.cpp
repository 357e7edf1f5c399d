#include "base/text_conversion.h"

#include <windows.h>

#include <array>
#include <climits>
#include <memory>
#include <stdexcept>

namespace ashveil {

namespace {

// The Win32 conversion functions count in int; the launcher's texts are
// short, and anything longer than that is a bug, not a text.
int CheckedLength(std::size_t length) {
  if (length > static_cast<std::size_t>(INT_MAX)) {
    throw std::length_error("text too long to convert");
  }
  return static_cast<int>(length);
}

std::string ToCodePage(std::wstring_view wide, UINT code_page) {
  if (wide.empty()) return std::string();
  const int length = CheckedLength(wide.size());
  const int size = WideCharToMultiByte(code_page, 0, wide.data(), length,
                                       nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(code_page, 0, wide.data(), length, text.data(), size,
                      nullptr, nullptr);
  return text;
}

}  // namespace

std::wstring ToWide(std::string_view utf8) {
  if (utf8.empty()) return std::wstring();
  const int length = CheckedLength(utf8.size());
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), size);
  return wide;
}

std::string ToUtf8(std::wstring_view wide) { return ToCodePage(wide, CP_UTF8); }

std::string ToActiveCodePage(std::wstring_view wide) {
  return ToCodePage(wide, CP_ACP);
}

std::string SystemErrorText(unsigned long error_code, std::string_view insert) {
  // The system's messages number their inserts from %1 to %99 at most;
  // each gets the one text, so whichever a message holds, it is filled.
  // The inserts take strings unless a message says otherwise, and none
  // that a start can fail with does.
  const std::wstring wide_insert = ToWide(insert);
  std::array<DWORD_PTR, 99> inserts;
  inserts.fill(reinterpret_cast<DWORD_PTR>(wide_insert.c_str()));
  wchar_t* buffer = nullptr;
  // Language 0 lets the system pick: the user's language, or English.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
          FORMAT_MESSAGE_ARGUMENT_ARRAY,
      nullptr, error_code, 0, reinterpret_cast<wchar_t*>(&buffer), 0,
      reinterpret_cast<va_list*>(inserts.data()));
  const std::unique_ptr<wchar_t, decltype(&LocalFree)> owner(buffer,
                                                             &LocalFree);
  if (length == 0 || buffer == nullptr) {
    return "Windows error " + std::to_string(error_code);
  }
  std::wstring text(buffer, length);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n')) {
    text.pop_back();
  }
  return ToUtf8(text);
}

std::string SystemErrorInParentheses(unsigned long error_code,
                                     std::string_view insert) {
  std::string text = SystemErrorText(error_code, insert);
  while (!text.empty() && (text.back() == '.' || text.back() == ' '))
    text.pop_back();
  return "(" + text + ")";
}

}  // namespace ashveil
