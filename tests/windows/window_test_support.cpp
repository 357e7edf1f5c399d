/*
 * Drives the launcher from a second process: builds a game folder, starts the program in it, finds
 * its windows, feeds them system input and reads back text, focus and pixels. LauncherTest ties
 * this together: SetUp sets the environment the child will inherit, Start waits for the form, and
 * the later helpers work on launcher_ and form_. The launcher handles input in its own time, so
 * steps that depend on a result poll through WaitUntil. A message whose parameter holds pointers
 * goes through RemoteMemory, because an address of this process means nothing in the other one.
 */
#include "tests/windows/window_test_support.h"

#include <commctrl.h>
#include <wincodec.h>

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <system_error>
#include <thread>

#include "app/actions.h"
#include "app/win32/banner_picture.h"
#include "app/win32/launcher_window.h"

namespace ashveil {

// A failed comparison shows the rectangle, not its bytes.
void PrintTo(const PixelRect& rect, std::ostream* out) {
  *out << "{" << rect.left << ", " << rect.top << ", " << rect.width << ", "
       << rect.height << "}";
}

namespace testing_support {

namespace {

// The test reads rectangles and pixels in the screen's real pixels, as the
// launcher (whose manifest asks for it) lays itself out in them; a program
// unaware of the density would see both scaled.
const bool kSeesRealPixels =
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) !=
    FALSE;

}  // namespace

using Clock = std::chrono::steady_clock;

// The condition is tested before the clock, so it runs at least once even with a deadline of zero,
// and a result that comes true during the last sleep still counts. The deadline does not interrupt
// `done` itself, so a slow condition can overrun it.
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::seconds deadline) {
  const auto end = Clock::now() + deadline;
  while (!done()) {
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::wstring WindowText(HWND window) {
  DWORD_PTR length = 0;
  // SMTO_ABORTIFHUNG and the 10 seconds keep a launcher that has stopped answering from blocking
  // the test for good. The marker differs from an empty text, so a failed comparison shows which
  // of the two it was.
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG,
                           10000, &length)) {
    return L"<no answer>";
  }
  // WM_GETTEXT counts the terminator in the size it is given but not in the number it returns: for
  // "Play" the length is 4, the buffer 5 and `copied` 4. If this second message fails, `copied`
  // stays 0 and the result is empty.
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, text.size(),
                      reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                      10000, &copied);
  text.resize(copied);
  return text;
}

std::wstring ClassName(HWND window) {
  wchar_t name[256];
  // GetClassNameW returns the length without the terminator, and 0 on failure, so a window that
  // has gone gives an empty name.
  return std::wstring(
      name, static_cast<std::size_t>(GetClassNameW(window, name, 256)));
}

RECT RectInParent(HWND control) {
  RECT rect;
  GetWindowRect(control, &rect);
  // GetWindowRect answers in screen coordinates, which HWND_DESKTOP names as the source here. The
  // RECT is passed as two points, its upper left and lower right corners, hence the 2.
  MapWindowPoints(HWND_DESKTOP, GetParent(control),
                  reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

void SendKey(WORD key, Modifier modifier) {
  WORD held = 0;
  switch (modifier) {
    case Modifier::kNone:
      break;
    case Modifier::kShift:
      held = VK_SHIFT;
      break;
    case Modifier::kControl:
      held = VK_CONTROL;
      break;
    case Modifier::kAlt:
      held = VK_MENU;
      break;
  }
  std::vector<INPUT> inputs;
  // `flags` is 0 for a press, KEYEVENTF_KEYUP for a release.
  auto add = [&](WORD vk, DWORD flags) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = flags;
    inputs.push_back(input);
  };
  // The modifier goes down first and comes up last, so the key is pressed and released inside it:
  // Shift+Home becomes Shift down, Home down, Home up, Shift up. Leaving out the last release
  // would keep the modifier held for whatever input follows.
  if (held != 0) add(held, 0);
  add(key, 0);
  add(key, KEYEVENTF_KEYUP);
  if (held != 0) add(held, KEYEVENTF_KEYUP);
  // One call for the whole sequence, since SendInput does not let other input slip in between the
  // events of a single call.
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void TypeText(const std::wstring& text) {
  std::vector<INPUT> inputs;
  for (const wchar_t c : text) {
    for (const DWORD flags : {DWORD{KEYEVENTF_UNICODE},
                              DWORD{KEYEVENTF_UNICODE | KEYEVENTF_KEYUP}}) {
      INPUT input = {};
      input.type = INPUT_KEYBOARD;
      // With KEYEVENTF_UNICODE the character travels in wScan and wVk stays 0, so the text does
      // not depend on the keyboard layout. Each UTF-16 unit is a press and a release: "ab" makes
      // four events, and a character outside the basic plane is sent as its two surrogates.
      input.ki.wScan = c;
      input.ki.dwFlags = flags;
      inputs.push_back(input);
    }
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void MovePointer(int x, int y) {
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  INPUT move = {};
  move.type = INPUT_MOUSE;
  // Absolute moves use a scale of 65536 steps across the primary screen, whatever its size. Adding
  // half the width before the division rounds to the nearest step: x = 102 on a screen 1920 wide
  // is 3481.6 steps and becomes 3482, where plain integer division would give 3481.
  move.mi.dx = (x * 65536 + width / 2) / width;
  move.mi.dy = (y * 65536 + height / 2) / height;
  move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &move, sizeof(INPUT));
}

void ClickWithMouse(HWND control, int clicks) {
  RECT rect;
  GetWindowRect(control, &rect);
  const int x = (rect.left + rect.right) / 2;
  const int y = (rect.top + rect.bottom) / 2;
  MovePointer(x, y);
  // Wine moves the X pointer on its own time; a press sent before the
  // pointer has arrived lands where it was.
  WaitUntil([&] {
    POINT at;
    return GetCursorPos(&at) && at.x == x && at.y == y;
  });
  // Button events carry no position and act where the pointer is, which is why the move comes
  // first. The clicks go out in one call, so that two of them follow each other closely enough to
  // be taken as a double click.
  std::vector<INPUT> inputs;
  for (int i = 0; i < clicks; ++i) {
    for (const DWORD flags :
         {DWORD{MOUSEEVENTF_LEFTDOWN}, DWORD{MOUSEEVENTF_LEFTUP}}) {
      INPUT button = {};
      button.type = INPUT_MOUSE;
      button.mi.dwFlags = flags;
      inputs.push_back(button);
    }
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

HWND ToolTipWindow(HWND form) {
  DWORD pid = 0;
  GetWindowThreadProcessId(form, &pid);
  // Other programs have tooltip windows too, so the walk goes through the top-level windows of
  // that class and compares the owning process. Passing `w` as the second argument makes the
  // search continue after the window just seen.
  for (HWND w = FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr);
       w != nullptr; w = FindWindowExW(nullptr, w, TOOLTIPS_CLASSW, nullptr)) {
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (owner == pid) return w;
  }
  return nullptr;
}

std::wstring ToolTipText(HWND tips, HWND owner, UINT_PTR tool_id) {
  constexpr std::size_t kChars = 512;
  // The block holds the TTTOOLINFOW at offset 0 and the text buffer of 512 characters right behind
  // it. The structure is written in this program's own layout, so both processes must have the
  // same pointer size.
  RemoteMemory remote(tips, sizeof(TTTOOLINFOW) + kChars * sizeof(wchar_t));
  if (!remote.valid()) return L"<no memory in the launcher>";
  TTTOOLINFOW tool = {};
  tool.cbSize = sizeof tool;
  tool.hwnd = owner;
  tool.uId = tool_id;
  // This must be the buffer's address in the launcher's process, because the tooltip window writes
  // through it there.
  tool.lpszText = reinterpret_cast<wchar_t*>(remote.at(sizeof tool));
  const wchar_t nothing = L'\0';
  remote.Write(0, &tool, sizeof tool);
  // Ends the remote buffer at its first character, so a tool without text, or a message that
  // fails, reads back as an empty string and not as leftover memory.
  remote.Write(sizeof tool, &nothing, sizeof nothing);
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(tips, TTM_GETTEXTW, kChars,
                      reinterpret_cast<LPARAM>(remote.at()), SMTO_ABORTIFHUNG,
                      10000, &ignored);
  wchar_t buffer[kChars] = {};
  remote.Read(sizeof tool, buffer, sizeof buffer);
  buffer[kChars - 1] = L'\0';
  return buffer;
}

HWND HoverUntilToolTipShows(HWND form, HWND control,
                            std::chrono::seconds deadline) {
  RECT rect;
  GetWindowRect(control, &rect);
  const int x = (rect.left + rect.right) / 2;
  const int y = rect.bottom - 4;
  // Onto the control from just above it, then at rest: a tooltip starts
  // its delay when the pointer comes onto the tool, and each further move
  // would start it again.
  MovePointer(x, y - 6);
  WaitUntil([&] {
    POINT at;
    return GetCursorPos(&at) && at.x == x && at.y == y - 6;
  });
  MovePointer(x, y);
  HWND tips = nullptr;
  WaitUntil(
      [&] {
        tips = ToolTipWindow(form);
        return tips != nullptr && IsWindowVisible(tips);
      },
      deadline);
  // The deadline can pass with a tooltip window that exists but is still hidden; `tips` is then
  // set, so visibility has to be asked again before it is returned.
  return tips != nullptr && IsWindowVisible(tips) ? tips : nullptr;
}

void ClickThroughX(int x, int y) {
  const fs::path xdotool = PathFromEnvironment("ASHVEIL_XDOTOOL");
  // The path is quoted in case it holds spaces. CreateProcessW may write into the command line it
  // is given, so `line` is a modifiable string.
  std::wstring line = L"\"" + xdotool.wstring() + L"\" mousemove " +
                      std::to_wstring(x) + L" " + std::to_wstring(y) +
                      L" click 1";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  // Wine runs a Linux program as it is; the handle it gives back cannot be
  // waited for, so the pointer's arrival shows that the program runs.
  ASSERT_TRUE(CreateProcessW(xdotool.c_str(), line.data(), nullptr, nullptr,
                             FALSE, 0, nullptr, nullptr, &startup, &process))
      << SystemText(GetLastError());
  if (process.hThread != nullptr) CloseHandle(process.hThread);
  if (process.hProcess != nullptr) CloseHandle(process.hProcess);
  // The arrival proves the move only; the click comes after it, so a caller still has to wait for
  // whatever the click brings about.
  EXPECT_TRUE(WaitUntil([&] {
    POINT at;
    return GetCursorPos(&at) && at.x == x && at.y == y;
  }));
}

void SetClipboardText(const std::wstring& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // The size comes from the string's own length, not from a search for a terminator, so an
  // embedded NUL is kept: three characters with a NUL in the middle take (3 + 1) * 2 = 8 bytes.
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
  ASSERT_NE(block, nullptr);
  auto* chars = static_cast<wchar_t*>(GlobalLock(block));
  std::copy(text.begin(), text.end(), chars);
  chars[text.size()] = L'\0';
  GlobalUnlock(block);
  // Once this succeeds the block belongs to the system, so it is neither freed nor touched here
  // afterwards.
  EXPECT_NE(SetClipboardData(CF_UNICODETEXT, block), nullptr);
  CloseClipboard();
}

// root_ is read from temp_, which works because temp_ is declared first in the class and is
// therefore initialised first.
GameFolder::GameFolder(const GameSetup& setup)
    : temp_(std::make_unique<TempFolder>()), root_(temp_->path()) {
  Fill(setup);
}

// temp_ stays null here, and that is how the destructor knows that the root belongs to the caller.
GameFolder::GameFolder(const GameSetup& setup, const fs::path& root)
    : root_(root) {
  Fill(setup);
}

GameFolder::~GameFolder() {
  if (temp_ != nullptr) return;  // TempFolder removes everything.
  std::error_code ignored;
  fs::remove_all(root_ / "distr", ignored);
  fs::remove(launcher(), ignored);
}

void GameFolder::Fill(const GameSetup& setup) {
  fs::create_directories(root_ / "distr");
  fs::copy_file(PathFromEnvironment("ASHVEIL_LAUNCHER_EXE"), launcher(),
                fs::copy_options::overwrite_existing);
  Install(setup.editor, kMapEditor.file_name);
  Install(setup.engine, kGameEngine.file_name);
}

void GameFolder::Install(ToolEntry entry, std::string_view name) {
  const fs::path path = root_ / "distr" / std::string(name);
  switch (entry) {
    case ToolEntry::kAbsent:
      break;
    case ToolEntry::kProgram:
      fs::copy_file(PathFromEnvironment("ASHVEIL_STAND_IN_TOOL"), path,
                    fs::copy_options::overwrite_existing);
      break;
    case ToolEntry::kFolder:
      fs::create_directories(path);
      break;
    default:
      ADD_FAILURE() << "a Windows game folder cannot hold that at " << name;
      break;
  }
}

RunningLauncher::RunningLauncher(const fs::path& exe,
                                 const fs::path& working_directory) {
  // The quotes are needed because the file name "Ashveil Launcher.exe" contains a space.
  std::wstring command_line = L"\"" + exe.wstring() + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  EXPECT_TRUE(CreateProcessW(exe.c_str(), command_line.data(), nullptr, nullptr,
                             FALSE, 0, nullptr, working_directory.c_str(),
                             &startup, &process_))
      << "could not start " << exe.string() << ": "
      << SystemText(GetLastError());
}

RunningLauncher::~RunningLauncher() {
  if (process_.hProcess == nullptr) return;
  if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
    // TerminateProcess returns before the process is gone, so the wait follows it; until then the
    // executable is in use and its game folder cannot be removed. 99 is the exit code that a
    // launcher ended this way reports.
    TerminateProcess(process_.hProcess, 99);
    WaitForSingleObject(process_.hProcess, 10000);
  }
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
}

HWND RunningLauncher::WaitForTopLevel(const std::wstring& title,
                                      const std::wstring& class_name) {
  HWND found = nullptr;
  WaitUntil([&] {
    struct Search {
      DWORD pid;
      const std::wstring* title;
      const std::wstring* class_name;
      HWND found;
    } search = {process_.dwProcessId, &title, &class_name, nullptr};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
          auto* s = reinterpret_cast<Search*>(data);
          DWORD pid = 0;
          GetWindowThreadProcessId(window, &pid);
          // The cheap tests come first: WindowText sends a message that can take up to 10 seconds
          // on a hung window, so it is asked of the launcher's own visible windows alone. TRUE
          // goes on to the next window, FALSE ends the search.
          if (pid != s->pid || !IsWindowVisible(window)) return TRUE;
          if (WindowText(window) != *s->title) return TRUE;
          if (!s->class_name->empty() && ClassName(window) != *s->class_name) {
            return TRUE;
          }
          s->found = window;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    found = search.found;
    return found != nullptr;
  });
  return found;
}

HWND RunningLauncher::WaitForForm() {
  HWND form = WaitForTopLevel(L"Ashveil Launcher", L"");
  // A message box of the launcher carries the same title, so the dialog class #32770 tells the two
  // apart: a launcher that shows a message in place of its form gives null at once. The two waits
  // below do not fail the test when they run out; the form is returned all the same.
  if (form != nullptr && ClassName(form) == L"#32770") return nullptr;
  if (form != nullptr) {
    WaitUntil([&] { return GetForegroundWindow() == form; });
    // The focus is on one of the controls once the window is up.
    WaitUntil([&] { return Focus() != nullptr && IsChild(form, Focus()); });
  }
  return form;
}

HWND RunningLauncher::WaitForMessageBox() {
  return WaitForTopLevel(L"Ashveil Launcher", L"#32770");
}

HWND RunningLauncher::Focus() const {
  // GetFocus would see this thread's own focus only, so the launcher's main thread is asked by its
  // id. The result is null when that thread has ended or nothing in it has the focus.
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(process_.dwThreadId, &info)) return nullptr;
  return info.hwndFocus;
}

bool RunningLauncher::Running() const {
  // A process handle is signalled once the process has ended, so a wait of zero that times out
  // means it still runs. After a failed start the wait fails and this gives false.
  return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
}

long RunningLauncher::WaitForExit() {
  if (WaitForSingleObject(process_.hProcess, 30000) != WAIT_OBJECT_0) {
    return -1;
  }
  // The code is read after the wait, since a running process would report STILL_ACTIVE (259) here.
  // An exit code of 0xFFFFFFFF also comes out as -1, the same as a timeout.
  DWORD code = 0;
  GetExitCodeProcess(process_.hProcess, &code);
  return static_cast<long>(code);
}

HWND ControlWindow(HWND form, ControlId id) {
  const Control& control = GetControl(id);
  // GetDlgItem looks at direct children only, so a control inside another one is looked up through
  // that parent. This covers one level of nesting: the parent itself must be a direct child of the
  // form.
  const HWND parent = control.parent
                          ? GetDlgItem(form, ControlWindowId(*control.parent))
                          : form;
  return GetDlgItem(parent, ControlWindowId(id));
}

// If the process cannot be opened or the memory not reserved, address_ stays null, so callers
// check valid() before they use the block. Write and Read do not check bounds: offset plus size
// must stay within `size`.
RemoteMemory::RemoteMemory(HWND window, std::size_t size) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  process_ = OpenProcess(
      PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (process_ == nullptr) return;
  address_ = static_cast<char*>(VirtualAllocEx(
      process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
}

RemoteMemory::~RemoteMemory() {
  // The block lives in the other process and would outlast this one, so it is released by hand,
  // while the handle is still open. MEM_RELEASE requires a size of 0 and frees the whole
  // reservation.
  if (address_ != nullptr) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
  if (process_ != nullptr) CloseHandle(process_);
}

void RemoteMemory::Write(std::size_t offset, const void* data,
                         std::size_t size) {
  EXPECT_TRUE(
      WriteProcessMemory(process_, address_ + offset, data, size, nullptr));
}

void RemoteMemory::Read(std::size_t offset, void* data,
                        std::size_t size) const {
  EXPECT_TRUE(
      ReadProcessMemory(process_, address_ + offset, data, size, nullptr));
}

Picture::Picture(const fs::path& path) {
  // The test's own apartment, and the imaging component's own decoders.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IWICImagingFactory* factory = nullptr;
  IWICBitmapDecoder* decoder = nullptr;
  IWICBitmapFrameDecode* frame = nullptr;
  IWICFormatConverter* converter = nullptr;
  UINT width = 0;
  UINT height = 0;
  // Each step uses what the one before it produced, and && stops at the first failure. The size is
  // stored only after the pixels have been copied, so a failure anywhere leaves the width at 0 and
  // valid() false.
  if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr,
                                 CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                 reinterpret_cast<void**>(&factory))) &&
      SUCCEEDED(factory->CreateDecoderFromFilename(
          path.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
          &decoder)) &&
      SUCCEEDED(decoder->GetFrame(0, &frame)) &&
      SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
      SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat32bppBGR,
                                      WICBitmapDitherTypeNone, nullptr, 0.0,
                                      WICBitmapPaletteTypeCustom)) &&
      SUCCEEDED(converter->GetSize(&width, &height))) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    // At 4 bytes a pixel a row is width * 4 bytes with no padding, which lets Pixel index the
    // vector as y * width + x.
    if (SUCCEEDED(converter->CopyPixels(
            nullptr, width * 4, static_cast<UINT>(pixels.size() * 4),
            reinterpret_cast<BYTE*>(pixels.data())))) {
      width_ = static_cast<int>(width);
      height_ = static_cast<int>(height);
      pixels_ = std::move(pixels);
    }
  }
  for (IUnknown* object :
       std::initializer_list<IUnknown*>{converter, frame, decoder, factory}) {
    if (object != nullptr) object->Release();
  }
}

COLORREF Picture::Pixel(int x, int y) const {
  const std::uint32_t p = pixels_[static_cast<std::size_t>(y) * width_ + x];
  // COLORREF keeps red in its lowest byte, the reverse of the stored order, so the channels are
  // taken apart and put together again: 0x00112233 becomes 0x00332211.
  return RGB((p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
}

int ScreenDpi() { return static_cast<int>(GetDpiForSystem()); }

Picture BannerFor(int dpi) {
  const fs::path assets = PathFromEnvironment("ASHVEIL_ASSETS_DIR");
  // 96 dpi is a scale of 100 per cent, so 144 / 96 = 1.5 picks the 150 render and 192 / 96 = 2 the
  // 200 one.
  switch (dpi) {
    case 96:
      return Picture(assets / "banner.bmp");
    case 144:
      return Picture(assets / "banner-150.png");
    case 192:
      return Picture(assets / "banner-200.png");
    default:
      return Picture(fs::path());
  }
}

ScreenShot::ScreenShot(HWND window) {
  GetWindowRect(window, &rect_);
  const int width = rect_.right - rect_.left;
  const int height = rect_.bottom - rect_.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = ashveil::TopDownInfo(width, height);
  void* bits = nullptr;
  HBITMAP bitmap =
      CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  // The copy is taken from the screen, not from the window, so anything lying over the window is
  // in the picture too. It is taken once; later changes of the window do not show in it.
  BitBlt(memory, 0, 0, width, height, screen, rect_.left, rect_.top, SRCCOPY);
  // GDI may hold drawing calls back in a batch, so they are flushed before the bitmap's memory is
  // read directly.
  GdiFlush();
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  pixels_.assign(pixels, pixels + static_cast<std::size_t>(width) * height);
  width_ = width;
  // A bitmap cannot be deleted while it is selected into a device context, so the previous one
  // goes back first. The pixels were copied out before this, as `bits` ends with the bitmap.
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

COLORREF ScreenShot::At(HWND window, int x, int y) const {
  POINT point = {x, y};
  ClientToScreen(window, &point);
  // The shot starts at the window's outer corner, not at its client area. With the window at (100,
  // 50), 400 wide, a client point that lies at (118, 100) on the screen is index 50 * 400 + 18 =
  // 20018. The window must not have moved since the shot, and the point must lie inside it.
  const std::uint32_t p = pixels_[static_cast<std::size_t>(
      (point.y - rect_.top) * width_ + (point.x - rect_.left))];
  return RGB((p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
}

}  // namespace testing_support

using namespace testing_support;

void LauncherTest::SetUp() {
  record_ = record_folder_.path() / "record.txt";
  SetEnvironmentVariableW(L"ASHVEIL_STAND_IN_RECORD", record_.c_str());
  ClearBrowserRequests();
}

void LauncherTest::TearDown() {
  SetEnvironmentVariableW(L"ASHVEIL_STAND_IN_RECORD", nullptr);
  // Cleared here as well, so that a value set during one test does not reach the programs started
  // by the next.
  SetEnvironmentVariableW(L"ASHVEIL_STAND_IN_HOLD_EVENT", nullptr);
}

HWND LauncherTest::Start(const GameFolder& game,
                         const fs::path& working_directory) {
  // On a second call the new launcher is started before the assignment ends the earlier one, so
  // the two run side by side for a moment.
  launcher_ = std::make_unique<RunningLauncher>(
      game.launcher(),
      working_directory.empty() ? game.root() : working_directory);
  form_ = launcher_->WaitForForm();
  return form_;
}

void LauncherTest::FocusWithTab(ControlId id) {
  // One check more than there are controls, which allows a full round wherever the focus starts.
  // Waiting for the focus to move after each Tab keeps a slow launcher from being sent several at
  // once and running past `id`.
  for (std::size_t i = 0; i <= kControls.size(); ++i) {
    if (launcher_->Focus() == control(id)) return;
    const HWND before = launcher_->Focus();
    SendKey(VK_TAB);
    WaitUntil([&] { return launcher_->Focus() != before; });
  }
  ADD_FAILURE() << "Tab never reached " << GetControl(id).name;
}

void LauncherTest::SelectParameterLine() {
  FocusWithTab(ControlId::kText1);
  // End puts the caret behind the last character, and Shift+Home then selects back to the first,
  // wherever the caret was before.
  SendKey(VK_END);
  SendKey(VK_HOME, Modifier::kShift);
}

// The system delivers input in order, so when a Tab and a Shift+Tab sent
// after the earlier input have moved the focus there and back, that input
// has been handled too.
void LauncherTest::WaitForInputHandled() {
  // The focus ends where it began, so a test can call this between two steps. It needs a second
  // control that Tab can reach, or the first wait fails.
  const HWND before = launcher_->Focus();
  SendKey(VK_TAB);
  ASSERT_TRUE(WaitUntil([&] { return launcher_->Focus() != before; }));
  SendKey(VK_TAB, Modifier::kShift);
  ASSERT_TRUE(WaitUntil([&] { return launcher_->Focus() == before; }));
}

}  // namespace ashveil
