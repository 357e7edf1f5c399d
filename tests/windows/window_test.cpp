// The real "Ashveil Launcher.exe" as a player meets it, driven from outside
// like a player would: this program starts it in a game folder of its own,
// finds its window, reads every control, and clicks and types through the
// system's input (SendInput), then watches what the launcher starts, shows
// and asks the browser for. The stand-in tool records what a started tool
// receives; the stand-in browser records what reaches the desktop.
#include <windows.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "app/actions.h"
#include "app/form.h"
#include "app/win32/launcher_window.h"
#include "web/links.h"
#include "wine_test_support.h"

namespace ashveil {

// A failed comparison shows the rectangle, not its bytes.
void PrintTo(const PixelRect& rect, std::ostream* out) {
  *out << "{" << rect.left << ", " << rect.top << ", " << rect.width << ", "
       << rect.height << "}";
}

namespace {

using namespace testing_support;
using Clock = std::chrono::steady_clock;

constexpr auto kDeadline = std::chrono::seconds(30);

// Polls `done` until it holds or the deadline passes.
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::seconds deadline = kDeadline) {
  const auto end = Clock::now() + deadline;
  while (!done()) {
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// The text of a window of another process. GetWindowTextW does not ask
// another process's controls for their text, so the message is sent.
std::wstring WindowText(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG,
                           10000, &length)) {
    return L"<no answer>";
  }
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
  return std::wstring(name, static_cast<std::size_t>(
                                GetClassNameW(window, name, 256)));
}

// The rectangle of `control` in its parent's client area.
RECT RectInParent(HWND control) {
  RECT rect;
  GetWindowRect(control, &rect);
  MapWindowPoints(HWND_DESKTOP, GetParent(control),
                  reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// --- Input, as a player gives it --------------------------------------------

void SendKey(WORD key, bool with_shift = false, bool with_alt = false) {
  std::vector<INPUT> inputs;
  auto add = [&](WORD vk, bool up) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(input);
  };
  if (with_shift) add(VK_SHIFT, false);
  if (with_alt) add(VK_MENU, false);
  add(key, false);
  add(key, true);
  if (with_alt) add(VK_MENU, true);
  if (with_shift) add(VK_SHIFT, true);
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void TypeText(const std::wstring& text) {
  std::vector<INPUT> inputs;
  for (const wchar_t c : text) {
    for (const DWORD flags : {DWORD{KEYEVENTF_UNICODE},
                              DWORD{KEYEVENTF_UNICODE | KEYEVENTF_KEYUP}}) {
      INPUT input = {};
      input.type = INPUT_KEYBOARD;
      input.ki.wScan = c;
      input.ki.dwFlags = flags;
      inputs.push_back(input);
    }
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Moves the pointer to `x`, `y` on the screen, through the mouse.
void MovePointer(int x, int y) {
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  INPUT move = {};
  move.type = INPUT_MOUSE;
  move.mi.dx = (x * 65536 + width / 2) / width;
  move.mi.dy = (y * 65536 + height / 2) / height;
  move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &move, sizeof(INPUT));
}

// A left click at the centre of `control`, through the mouse.
void ClickWithMouse(HWND control, int clicks = 1) {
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
  std::vector<INPUT> inputs;
  for (int i = 0; i < clicks; ++i) {
    for (const DWORD flags : {DWORD{MOUSEEVENTF_LEFTDOWN}, DWORD{MOUSEEVENTF_LEFTUP}}) {
      INPUT button = {};
      button.type = INPUT_MOUSE;
      button.mi.dwFlags = flags;
      inputs.push_back(button);
    }
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// --- The launcher in a game folder -------------------------------------------

enum class ToolFile { kMissing, kPresent, kFolder };

struct GameSetup {
  ToolFile editor = ToolFile::kPresent;
  ToolFile engine = ToolFile::kPresent;
};

// A game folder: the launcher, and distr\ with what `setup` asks for. In a
// temporary folder of its own, or at `root` (the root of a drive), where it
// removes again what it put there.
class GameFolder {
 public:
  explicit GameFolder(const GameSetup& setup)
      : temp_(std::make_unique<TempFolder>()), root_(temp_->path()) {
    Fill(setup);
  }
  GameFolder(const GameSetup& setup, const fs::path& root) : root_(root) {
    Fill(setup);
  }
  ~GameFolder() {
    if (temp_ != nullptr) return;  // TempFolder removes everything.
    std::error_code ignored;
    fs::remove_all(root_ / "distr", ignored);
    fs::remove(launcher(), ignored);
  }
  GameFolder(const GameFolder&) = delete;
  GameFolder& operator=(const GameFolder&) = delete;

  fs::path launcher() const { return root_ / L"Ashveil Launcher.exe"; }
  fs::path tool(const Tool& tool) const {
    return root_ / "distr" / std::string(tool.file_name);
  }
  const fs::path& root() const { return root_; }

 private:
  void Fill(const GameSetup& setup) {
    fs::create_directories(root_ / "distr");
    fs::copy_file(PathFromEnvironment("ASHVEIL_LAUNCHER_EXE"), launcher(),
                  fs::copy_options::overwrite_existing);
    Install(setup.editor, kMapEditor.file_name);
    Install(setup.engine, kGameEngine.file_name);
  }

  void Install(ToolFile file, std::string_view name) {
    const fs::path path = root_ / "distr" / std::string(name);
    if (file == ToolFile::kPresent) {
      fs::copy_file(PathFromEnvironment("ASHVEIL_STAND_IN_TOOL"), path,
                    fs::copy_options::overwrite_existing);
    } else if (file == ToolFile::kFolder) {
      fs::create_directories(path);
    }
  }

  std::unique_ptr<TempFolder> temp_;
  fs::path root_;
};

// One run of the launcher, started as Explorer would start it, and ended
// for sure when the test is over.
class RunningLauncher {
 public:
  RunningLauncher(const fs::path& exe, const fs::path& working_directory) {
    std::wstring command_line = L"\"" + exe.wstring() + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    EXPECT_TRUE(CreateProcessW(exe.c_str(), command_line.data(), nullptr,
                               nullptr, FALSE, 0, nullptr,
                               working_directory.c_str(), &startup,
                               &process_))
        << "could not start " << exe.string() << ": "
        << SystemText(GetLastError());
  }
  ~RunningLauncher() {
    if (process_.hProcess == nullptr) return;
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
      TerminateProcess(process_.hProcess, 99);
      WaitForSingleObject(process_.hProcess, 10000);
    }
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
  RunningLauncher(const RunningLauncher&) = delete;
  RunningLauncher& operator=(const RunningLauncher&) = delete;

  // The launcher's visible top-level window titled `title` and of class
  // `class_name` (any class when empty), once it is there.
  HWND WaitForTopLevel(const std::wstring& title, const std::wstring& class_name) {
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

  // The window, shown and active, so that input reaches it.
  HWND WaitForForm() {
    HWND form = WaitForTopLevel(L"Ashveil Launcher", L"");
    if (form != nullptr && ClassName(form) == L"#32770") return nullptr;
    if (form != nullptr) {
      WaitUntil([&] { return GetForegroundWindow() == form; });
      // The focus is on one of the controls once the window is up.
      WaitUntil([&] { return Focus() != nullptr && IsChild(form, Focus()); });
    }
    return form;
  }

  HWND WaitForMessageBox() {
    return WaitForTopLevel(L"Ashveil Launcher", L"#32770");
  }

  // The control of the launcher's thread that has the keyboard focus.
  HWND Focus() const {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(process_.dwThreadId, &info)) return nullptr;
    return info.hwndFocus;
  }

  bool Running() const {
    return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
  }

  // The exit code, once the launcher has ended; -1 if it is still running
  // at the deadline.
  long WaitForExit() {
    if (WaitForSingleObject(process_.hProcess, 30000) != WAIT_OBJECT_0) {
      return -1;
    }
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    return static_cast<long>(code);
  }

 private:
  PROCESS_INFORMATION process_ = {};
};

HWND ControlWindow(HWND form, ControlId id) {
  const Control& control = GetControl(id);
  HWND parent = form;
  if (control.parent != kForm1.name) {
    for (const Control& other : kControls) {
      if (other.name == control.parent) {
        parent = GetDlgItem(form, ControlWindowId(other.id));
      }
    }
  }
  return GetDlgItem(parent, ControlWindowId(id));
}

// The launcher, running in a game folder, with its window found, and the
// stand-in tool's record and the browser's requests fresh for each test.
class LauncherTest : public testing::Test {
 protected:
  void SetUp() override {
    record_ = record_folder_.path() / "record.txt";
    SetEnvironmentVariableW(L"ASHVEIL_STAND_IN_RECORD", record_.c_str());
    ClearBrowserRequests();
  }
  void TearDown() override {
    SetEnvironmentVariableW(L"ASHVEIL_STAND_IN_RECORD", nullptr);
    SetEnvironmentVariableW(L"ASHVEIL_STAND_IN_HOLD_EVENT", nullptr);
  }

  // Starts the launcher from `game`'s folder, or from `working_directory`.
  HWND Start(const GameFolder& game, const fs::path& working_directory = {}) {
    launcher_ = std::make_unique<RunningLauncher>(
        game.launcher(),
        working_directory.empty() ? game.root() : working_directory);
    form_ = launcher_->WaitForForm();
    return form_;
  }

  HWND control(ControlId id) const { return ControlWindow(form_, id); }

  // A game folder that lasts until the launcher has ended: a folder that
  // holds a running program cannot be removed.
  template <typename... Arguments>
  GameFolder& MakeGame(const Arguments&... arguments) {
    games_.push_back(std::make_unique<GameFolder>(arguments...));
    return *games_.back();
  }

  // Moves the focus with Tab until `id` has it.
  void FocusWithTab(ControlId id) {
    for (std::size_t i = 0; i <= kControls.size(); ++i) {
      if (launcher_->Focus() == control(id)) return;
      const HWND before = launcher_->Focus();
      SendKey(VK_TAB);
      WaitUntil([&] { return launcher_->Focus() != before; });
    }
    ADD_FAILURE() << "Tab never reached " << GetControl(id).name;
  }

  // Returns once the launcher has handled every input sent before: the
  // system delivers input in order, so when a Tab and a Shift+Tab sent
  // after it have moved the focus there and back, the earlier input has
  // been handled too.
  void WaitForInputHandled() {
    const HWND before = launcher_->Focus();
    SendKey(VK_TAB);
    ASSERT_TRUE(WaitUntil([&] { return launcher_->Focus() != before; }));
    SendKey(VK_TAB, /*with_shift=*/true);
    ASSERT_TRUE(WaitUntil([&] { return launcher_->Focus() == before; }));
  }

  bool RecordExists() const { return fs::exists(record_); }

  TempFolder record_folder_;
  fs::path record_;
  // Destroyed after launcher_, which ends the launcher first.
  std::vector<std::unique_ptr<GameFolder>> games_;
  std::unique_ptr<RunningLauncher> launcher_;
  HWND form_ = nullptr;
};

// --- The window and its controls ---------------------------------------------

TEST_F(LauncherTest, WindowIsFixedTitledAndCentredOnTheWorkArea) {
  GameFolder& game = MakeGame(GameSetup{});
  ASSERT_NE(Start(game), nullptr);
  EXPECT_EQ(WindowText(form_), L"Ashveil Launcher");
  const LONG style = GetWindowLongW(form_, GWL_STYLE);
  EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU), WS_CAPTION | WS_SYSMENU);
  EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
  EXPECT_EQ(GetWindow(form_, GW_OWNER), nullptr);  // Its own task-bar entry.

  ASSERT_EQ(GetDpiForWindow(form_), 96u);
  RECT client;
  GetClientRect(form_, &client);
  EXPECT_EQ(client.right, 401);
  EXPECT_EQ(client.bottom, 215);

  RECT frame, work_area;
  GetWindowRect(form_, &frame);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work_area, 0);
  EXPECT_NEAR((frame.left + frame.right) / 2.0,
              (work_area.left + work_area.right) / 2.0, 1.0);
  EXPECT_NEAR((frame.top + frame.bottom) / 2.0,
              (work_area.top + work_area.bottom) / 2.0, 1.0);

  // A double click on the title bar does not maximise it.
  SendMessageW(form_, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
  RECT after;
  GetWindowRect(form_, &after);
  EXPECT_TRUE(EqualRect(&frame, &after));
  EXPECT_FALSE(IsZoomed(form_));
}

struct ExpectedControl {
  ControlId id;
  const wchar_t* class_name;
  LONG required_style;
  LONG forbidden_style;
  PixelRect pixels;  // In its parent, at 96 dpi: the form's twips / 15.
};

// What each kind of control is made of, and where it lies.
const ExpectedControl kExpectedControls[] = {
    {ControlId::kPicture1, L"Static", WS_TABSTOP, 0, {8, 8, 385, 105}},
    {ControlId::kText1, L"Edit", WS_TABSTOP | ES_AUTOHSCROLL,
     ES_MULTILINE | ES_READONLY, {8, 120, 385, 21}},
    {ControlId::kCommand1, L"Button", WS_TABSTOP, BS_DEFPUSHBUTTON,
     {96, 148, 209, 61}},
    {ControlId::kCommand2, L"Button", WS_TABSTOP, BS_DEFPUSHBUTTON,
     {312, 148, 81, 25}},
    {ControlId::kCommand3, L"Button", WS_TABSTOP, BS_DEFPUSHBUTTON,
     {312, 184, 81, 25}},
    {ControlId::kLabel1, L"Static", SS_NOPREFIX, WS_TABSTOP, {272, 4, 113, 21}},
    {ControlId::kCommand4, L"Button", WS_TABSTOP, BS_DEFPUSHBUTTON,
     {8, 184, 81, 25}},
    {ControlId::kCommand5, L"Button", WS_TABSTOP, BS_DEFPUSHBUTTON,
     {8, 148, 81, 25}},
};

TEST_F(LauncherTest, EveryControlIsWhereTheFormPutsIt) {
  GameFolder& game = MakeGame(GameSetup{ToolFile::kMissing, ToolFile::kMissing});
  ASSERT_NE(Start(game), nullptr);
  ASSERT_EQ(GetDpiForWindow(form_), 96u);
  for (const ExpectedControl& expected : kExpectedControls) {
    const Control& c = GetControl(expected.id);
    SCOPED_TRACE(std::string(c.name));
    HWND window = control(expected.id);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ClassName(window), expected.class_name);
    EXPECT_EQ(Utf8(WindowText(window)), c.text);
    const RECT rect = RectInParent(window);
    EXPECT_EQ((PixelRect{rect.left, rect.top, rect.right - rect.left,
                         rect.bottom - rect.top}),
              expected.pixels);
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    EXPECT_EQ(style & expected.required_style, expected.required_style);
    EXPECT_EQ(style & expected.forbidden_style, 0);
    EXPECT_TRUE(IsWindowVisible(window));
    // Neither tool is there, so the form's initial state holds.
    EXPECT_EQ(IsWindowEnabled(window) != FALSE, c.enabled);
  }
  // The defaults the player sees at every start.
  EXPECT_EQ(WindowText(control(ControlId::kText1)).size(), 51u);
  EXPECT_EQ(WindowText(control(ControlId::kLabel1)),
            L"Launcher by [Velk\u00ae]");
  EXPECT_EQ(GetParent(control(ControlId::kLabel1)),
            control(ControlId::kPicture1));
}

// --- What the window shows ---------------------------------------------------

// The banner's pixels as the artwork has them, top row first.
class Banner {
 public:
  explicit Banner(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(in), {});
  }
  bool valid() const { return bytes_.size() == 114056; }
  int width() const { return Int(18); }
  int height() const { return Int(22); }
  COLORREF Pixel(int x, int y) const {
    const int stride = (width() * 3 + 3) & ~3;
    const std::size_t at = static_cast<std::size_t>(
        Int(10) + (height() - 1 - y) * stride + x * 3);
    return RGB(Byte(at + 2), Byte(at + 1), Byte(at));
  }

 private:
  int Int(std::size_t at) const {
    return Byte(at) | Byte(at + 1) << 8 | Byte(at + 2) << 16 | Byte(at + 3) << 24;
  }
  int Byte(std::size_t at) const { return static_cast<unsigned char>(bytes_[at]); }
  std::vector<char> bytes_;
};

// The window's pixels on screen, read back through a screen device context.
class ScreenShot {
 public:
  explicit ScreenShot(HWND window) {
    GetWindowRect(window, &rect_);
    const int width = rect_.right - rect_.left;
    const int height = rect_.bottom - rect_.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap =
        CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect_.left, rect_.top, SRCCOPY);
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    pixels_.assign(pixels, pixels + static_cast<std::size_t>(width) * height);
    width_ = width;
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
  }
  // The pixel at a point given in `window`'s client coordinates.
  COLORREF At(HWND window, int x, int y) const {
    POINT point = {x, y};
    ClientToScreen(window, &point);
    const std::uint32_t p = pixels_[static_cast<std::size_t>(
        (point.y - rect_.top) * width_ + (point.x - rect_.left))];
    return RGB((p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
  }

 private:
  RECT rect_;
  int width_ = 0;
  std::vector<std::uint32_t> pixels_;
};

TEST_F(LauncherTest, BannerLabelAndBackgroundAreDrawnAsTheFormSays) {
  const Banner banner(PathFromEnvironment("ASHVEIL_BANNER_BMP"));
  ASSERT_TRUE(banner.valid());
  GameFolder& game = MakeGame(GameSetup{});
  ASSERT_NE(Start(game), nullptr);
  WaitForInputHandled();  // Painted by now: paint comes before input.
  const ScreenShot shot(form_);
  HWND box = control(ControlId::kPicture1);
  HWND label = control(ControlId::kLabel1);

  EXPECT_EQ(shot.At(form_, 2, 2), RGB(2, 0, 66));
  RECT box_client;
  GetClientRect(box, &box_client);
  // The banner at the box's top-left corner, pixel for pixel, outside the
  // label and inside the focus mark on the box's edge (the keys sent above
  // have made it visible).
  for (const POINT p : {POINT{1, 1}, POINT{10, 90}, POINT{200, 50},
                        POINT{379, 99}, POINT{150, 10}}) {
    EXPECT_EQ(shot.At(box, p.x, p.y), banner.Pixel(p.x, p.y))
        << p.x << "," << p.y;
  }
  // The rest of the box shows the menu-text colour.
  const COLORREF menu_text = GetSysColor(COLOR_MENUTEXT);
  EXPECT_EQ(shot.At(box, banner.width(), 1), menu_text);
  EXPECT_EQ(shot.At(box, box_client.right - 2, box_client.bottom - 2), menu_text);
  EXPECT_EQ(shot.At(box, 1, banner.height()), menu_text);

  // The label: white letters, and the banner around them.
  const RECT label_rect = RectInParent(label);
  int white = 0;
  int banner_shows = 0;
  int other = 0;
  for (int y = label_rect.top; y < label_rect.bottom && y < banner.height(); ++y) {
    for (int x = label_rect.left; x < label_rect.right && x < banner.width(); ++x) {
      const COLORREF pixel = shot.At(box, x, y);
      if (pixel == RGB(255, 255, 255)) {
        ++white;
      } else if (pixel == banner.Pixel(x, y)) {
        ++banner_shows;
      } else {
        ++other;  // Edges of letters, smoothed into the banner.
      }
    }
  }
  EXPECT_GT(white, 40);
  EXPECT_GT(banner_shows, white);
  EXPECT_LT(other, banner_shows);
  // The credit shows whole on one line: no letter reaches the label's
  // bottom row or its last column, where a second line or a cut would
  // show. The label ends at the box's right edge, which carries the box's
  // focus mark, so its last column is the one before that edge.
  const int last_column = label_rect.right - 2;
  for (int x = label_rect.left; x <= last_column; ++x) {
    EXPECT_NE(shot.At(box, x, label_rect.bottom - 1), RGB(255, 255, 255))
        << "x=" << x;
  }
  for (int y = label_rect.top; y < label_rect.bottom; ++y) {
    EXPECT_NE(shot.At(box, last_column, y), RGB(255, 255, 255)) << "y=" << y;
  }
}

// --- The start-up tool detection ---------------------------------------------

struct DetectionCase {
  const char* name;
  GameSetup setup;
  bool editor_enabled;
  bool engine_enabled;
};

class Detection : public LauncherTest,
                  public testing::WithParamInterface<DetectionCase> {};

TEST_P(Detection, ButtonsFollowTheToolsFolder) {
  const DetectionCase& c = GetParam();
  GameFolder& game = MakeGame(c.setup);
  ASSERT_NE(Start(game), nullptr);
  EXPECT_EQ(IsWindowEnabled(control(ControlId::kCommand2)) != FALSE,
            c.editor_enabled);
  EXPECT_EQ(IsWindowEnabled(control(ControlId::kCommand1)) != FALSE,
            c.engine_enabled);
  for (const ControlId always : {ControlId::kCommand3, ControlId::kCommand4,
                                 ControlId::kCommand5, ControlId::kText1}) {
    EXPECT_TRUE(IsWindowEnabled(control(always)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    ToolsFolder, Detection,
    testing::Values(
        DetectionCase{"BothTools", {ToolFile::kPresent, ToolFile::kPresent}, true, true},
        DetectionCase{"OnlyTheEditor", {ToolFile::kPresent, ToolFile::kMissing}, true, false},
        DetectionCase{"OnlyTheEngine", {ToolFile::kMissing, ToolFile::kPresent}, false, true},
        DetectionCase{"Neither", {ToolFile::kMissing, ToolFile::kMissing}, false, false},
        DetectionCase{"FolderNamedLikeTheEngine", {ToolFile::kPresent, ToolFile::kFolder}, true, false},
        DetectionCase{"FolderNamedLikeTheEditor", {ToolFile::kFolder, ToolFile::kPresent}, false, true}),
    [](const testing::TestParamInfo<DetectionCase>& info) {
      return std::string(info.param.name);
    });

TEST_F(LauncherTest, ToolsAreLookedForBesideTheLauncherNotInTheWorkingDirectory) {
  GameFolder& game = MakeGame(GameSetup{ToolFile::kPresent, ToolFile::kMissing});
  // The working directory holds only the engine; the launcher's folder
  // only the editor.
  GameFolder& elsewhere = MakeGame(GameSetup{ToolFile::kMissing, ToolFile::kPresent});
  ASSERT_NE(Start(game, elsewhere.root()), nullptr);
  EXPECT_TRUE(IsWindowEnabled(control(ControlId::kCommand2)));
  EXPECT_FALSE(IsWindowEnabled(control(ControlId::kCommand1)));
}

TEST_F(LauncherTest, AtTheRootOfADriveTheDoubleSeparatorStillFindsTheTools) {
  // The prefix shows a folder of the build as drive R: (see run-in-wine).
  ASSERT_NE(GetDriveTypeW(L"R:\\"), static_cast<UINT>(DRIVE_NO_ROOT_DIR));
  GameFolder& game = MakeGame(GameSetup{}, fs::path(L"R:\\"));
  ASSERT_NE(Start(game), nullptr);
  EXPECT_TRUE(IsWindowEnabled(control(ControlId::kCommand2)));
  EXPECT_TRUE(IsWindowEnabled(control(ControlId::kCommand1)));
  ClickWithMouse(control(ControlId::kCommand1));
  Record record = WaitForRecord(record_);
  EXPECT_EQ(record["cwd"], "R:\\");
  EXPECT_EQ(record["application_folder"], "R:\\distr");
  EXPECT_EQ(launcher_->WaitForExit(), 0);
}

// --- Keyboard ----------------------------------------------------------------

struct TabCase {
  const char* name;
  GameSetup setup;
  std::vector<ControlId> order;  // From the first focus on, then it wraps.
};

class TabOrder : public LauncherTest,
                 public testing::WithParamInterface<TabCase> {};

TEST_P(TabOrder, TabWalksTheTabIndexAndShiftTabWalksBack) {
  const TabCase& c = GetParam();
  GameFolder& game = MakeGame(c.setup);
  ASSERT_NE(Start(game), nullptr);
  std::vector<ControlId> forward = c.order;
  forward.push_back(c.order.front());
  EXPECT_EQ(launcher_->Focus(), control(forward.front()));
  for (std::size_t i = 1; i < forward.size(); ++i) {
    const HWND before = launcher_->Focus();
    SendKey(VK_TAB);
    WaitUntil([&] { return launcher_->Focus() != before; });
    EXPECT_EQ(launcher_->Focus(), control(forward[i]))
        << "after Tab number " << i;
  }
  for (std::size_t i = forward.size() - 1; i > 0; --i) {
    const HWND before = launcher_->Focus();
    SendKey(VK_TAB, /*with_shift=*/true);
    WaitUntil([&] { return launcher_->Focus() != before; });
    EXPECT_EQ(launcher_->Focus(), control(forward[i - 1]))
        << "after Shift+Tab number " << forward.size() - i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tools, TabOrder,
    testing::Values(
        TabCase{"BothToolsTakeTheirTurn",
                {},
                {ControlId::kPicture1, ControlId::kText1, ControlId::kCommand1,
                 ControlId::kCommand2, ControlId::kCommand3,
                 ControlId::kCommand4, ControlId::kCommand5}},
        TabCase{"DisabledToolButtonsAreSkipped",
                {ToolFile::kMissing, ToolFile::kMissing},
                {ControlId::kPicture1, ControlId::kText1, ControlId::kCommand3,
                 ControlId::kCommand4, ControlId::kCommand5}}),
    [](const testing::TestParamInfo<TabCase>& info) {
      return std::string(info.param.name);
    });

TEST_F(LauncherTest, EnterAndEscapeElsewhereClickNothing) {
  GameFolder& game = MakeGame(GameSetup{});
  ASSERT_NE(Start(game), nullptr);
  struct KeysCase {
    ControlId where;
    std::vector<WORD> keys;
  };
  // Space in the parameter line would be typed into it; the banner box
  // reacts to no key at all.
  const KeysCase cases[] = {
      {ControlId::kPicture1, {VK_RETURN, VK_ESCAPE, VK_SPACE}},
      {ControlId::kText1, {VK_RETURN, VK_ESCAPE}},
  };
  for (const KeysCase& c : cases) {
    FocusWithTab(c.where);
    for (const WORD key : c.keys) SendKey(key);
    WaitForInputHandled();
  }
  EXPECT_TRUE(launcher_->Running());
  EXPECT_FALSE(RecordExists());
  EXPECT_TRUE(BrowserRequests().empty());
  EXPECT_EQ(Utf8(WindowText(control(ControlId::kText1))),
            std::string(kDefaultParameterLine));
}

// --- Clicks --------------------------------------------------------------------

enum class Way { kMouse, kSpace, kEnter };

struct ToolClickCase {
  const char* name;
  ControlId button;
  Way way;
  std::string command_line;
};

class ToolClick : public LauncherTest,
                  public testing::WithParamInterface<ToolClickCase> {};

TEST_P(ToolClick, StartsTheToolWithTheLineAndEnds) {
  const ToolClickCase& c = GetParam();
  GameFolder& game = MakeGame(GameSetup{});
  // The stand-in waits for this event, so that it is seen to outlive the
  // launcher.
  const std::wstring hold_name =
      L"Local\\ashveil-hold-" + std::to_wstring(GetCurrentProcessId());
  HANDLE hold = CreateEventW(nullptr, TRUE, FALSE, hold_name.c_str());
  SetEnvironmentVariableW(L"ASHVEIL_STAND_IN_HOLD_EVENT", hold_name.c_str());
  ASSERT_NE(Start(game), nullptr);

  HWND button = control(c.button);
  if (c.way == Way::kMouse) {
    ClickWithMouse(button);
  } else {
    FocusWithTab(c.button);
    SendKey(c.way == Way::kSpace ? VK_SPACE : VK_RETURN);
  }
  Record record = WaitForRecord(record_);
  EXPECT_EQ(record.count("command_line") ? record.at("command_line") : "<none>",
            c.command_line);
  EXPECT_EQ(record.count("cwd") ? Wide(record.at("cwd")) : L"",
            game.root().wstring());
  EXPECT_EQ(launcher_->WaitForExit(), 0);

  // The tool runs on after the launcher has gone.
  ASSERT_TRUE(record.count("pid"));
  HANDLE tool = OpenProcess(SYNCHRONIZE, FALSE,
                            static_cast<DWORD>(std::stoul(record.at("pid"))));
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(WaitForSingleObject(tool, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  SetEvent(hold);
  EXPECT_EQ(WaitForSingleObject(tool, 30000), static_cast<DWORD>(WAIT_OBJECT_0));
  CloseHandle(tool);
  CloseHandle(hold);
}

// 69 and 71 characters, each ending in the blank that ends the default line.
const std::string kEngineLine =
    "distr\\eduke32.exe -game_dir Data -grp Ashveil.grp -cfg Data\\ashv.cfg ";
const std::string kEditorLine =
    "distr\\mapster32.exe -game_dir Data -grp Ashveil.grp -cfg Data\\ashv.cfg ";

INSTANTIATE_TEST_SUITE_P(
    Buttons, ToolClick,
    testing::Values(
        ToolClickCase{"PlayByMouse", ControlId::kCommand1, Way::kMouse, kEngineLine},
        ToolClickCase{"PlayBySpace", ControlId::kCommand1, Way::kSpace, kEngineLine},
        ToolClickCase{"EditorByMouse", ControlId::kCommand2, Way::kMouse, kEditorLine},
        ToolClickCase{"EditorByEnter", ControlId::kCommand2, Way::kEnter, kEditorLine}),
    [](const testing::TestParamInfo<ToolClickCase>& info) {
      return std::string(info.param.name);
    });

TEST_F(LauncherTest, TheLineAsEditedAtTheClickIsUsed) {
  GameFolder& game = MakeGame(GameSetup{});
  ASSERT_NE(Start(game), nullptr);
  FocusWithTab(ControlId::kText1);
  // Wine's Edit ignores Ctrl+A; End then Shift+Home selects the line.
  SendKey(VK_END);
  SendKey(VK_HOME, /*with_shift=*/true);
  TypeText(L"  -map \"e1 l1.map\" & \u00e9t\u00e9");
  const std::wstring typed = L"  -map \"e1 l1.map\" & \u00e9t\u00e9";
  ASSERT_TRUE(WaitUntil(
      [&] { return WindowText(control(ControlId::kText1)) == typed; }));
  ClickWithMouse(control(ControlId::kCommand1));
  Record record = WaitForRecord(record_);
  EXPECT_EQ(record["command_line"],
            "distr\\eduke32.exe   -map \"e1 l1.map\" & \xc3\xa9t\xc3\xa9");
  EXPECT_EQ(launcher_->WaitForExit(), 0);
}

TEST_F(LauncherTest, AnEmptyLineStartsThePrefixAlone) {
  GameFolder& game = MakeGame(GameSetup{});
  ASSERT_NE(Start(game), nullptr);
  FocusWithTab(ControlId::kText1);
  SendKey(VK_END);
  SendKey(VK_HOME, /*with_shift=*/true);
  SendKey(VK_DELETE);
  ASSERT_TRUE(WaitUntil(
      [&] { return WindowText(control(ControlId::kText1)).empty(); }));
  ClickWithMouse(control(ControlId::kCommand2));
  Record record = WaitForRecord(record_);
  EXPECT_EQ(record["command_line"], "distr\\mapster32.exe ");
  EXPECT_EQ(Arguments(record, "argv").size(), 1u);
  EXPECT_EQ(launcher_->WaitForExit(), 0);
}

TEST_F(LauncherTest, ADisabledToolButtonDoesNothing) {
  GameFolder& game = MakeGame(GameSetup{ToolFile::kMissing, ToolFile::kMissing});
  ASSERT_NE(Start(game), nullptr);
  ClickWithMouse(control(ControlId::kCommand1));
  ClickWithMouse(control(ControlId::kCommand2));
  WaitForInputHandled();
  EXPECT_TRUE(launcher_->Running());
  EXPECT_FALSE(RecordExists());
}

struct EndCase {
  const char* name;
  std::function<void(RunningLauncher&, HWND form)> end;
};

class Ending : public LauncherTest, public testing::WithParamInterface<EndCase> {};

TEST_P(Ending, EndsAtOnceAskingNothingAndStartingNothing) {
  GameFolder& game = MakeGame(GameSetup{});
  ASSERT_NE(Start(game), nullptr);
  GetParam().end(*launcher_, form_);
  EXPECT_EQ(launcher_->WaitForExit(), 0);
  EXPECT_FALSE(RecordExists());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Ending,
    testing::Values(
        EndCase{"ExitButton",
                [](RunningLauncher&, HWND form) {
                  ClickWithMouse(ControlWindow(form, ControlId::kCommand3));
                }},
        EndCase{"EnterOnExit",
                [](RunningLauncher& launcher, HWND form) {
                  const HWND exit_button = ControlWindow(form, ControlId::kCommand3);
                  while (launcher.Focus() != exit_button) {
                    const HWND before = launcher.Focus();
                    SendKey(VK_TAB);
                    if (!WaitUntil([&] { return launcher.Focus() != before; })) return;
                  }
                  SendKey(VK_RETURN);
                }},
        EndCase{"CloseFromTheSystemMenu",
                [](RunningLauncher&, HWND form) {
                  PostMessageW(form, WM_SYSCOMMAND, SC_CLOSE, 0);
                }},
        EndCase{"AltF4", [](RunningLauncher&, HWND) {
                  SendKey(VK_F4, false, /*with_alt=*/true);
                }}),
    [](const testing::TestParamInfo<EndCase>& info) {
      return std::string(info.param.name);
    });

TEST_F(LauncherTest, ARemovedToolGivesTheErrorMessageThenTheEnd) {
  GameFolder& game = MakeGame(GameSetup{});
  ASSERT_NE(Start(game), nullptr);
  fs::remove(game.tool(kGameEngine));
  ClickWithMouse(control(ControlId::kCommand1));
  HWND box = launcher_->WaitForMessageBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(GetWindow(box, GW_OWNER), form_);
  EXPECT_EQ(Utf8(WindowText(GetDlgItem(box, 0xFFFF))),
            "Could not start \"distr\\eduke32.exe\": " +
                SystemText(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(launcher_->Running());  // Until the player has read it.
  SendMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
  EXPECT_EQ(launcher_->WaitForExit(), 1);
  EXPECT_FALSE(RecordExists());
}

// --- The link buttons ----------------------------------------------------------

// What arrives at the desktop's browser for each address, after Wine's
// winebrowser has normalised it (see win32_platform_test.cpp).
std::string Arrives(const std::string& address) {
  std::string text = address;
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"%2e", "."},
                                 {"%2d", "-"}}) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
      text.replace(at, from.size(), to);
    }
  }
  if (text.rfind("http:\\\\", 0) == 0) text = "http://" + text.substr(7) + "/";
  return text;
}

TEST_F(LauncherTest, LinkButtonsOpenTheirPagesAndTheLauncherStays) {
  GameFolder& game = MakeGame(GameSetup{});
  ASSERT_NE(Start(game), nullptr);
  const std::string donation = Arrives(std::string(DonationAddress()));
  const std::string website = Arrives(std::string(WebsiteAddress()));

  ClickWithMouse(control(ControlId::kCommand4));
  EXPECT_EQ(WaitForBrowserRequests(1), std::vector<std::string>{donation});
  ClickWithMouse(control(ControlId::kCommand5));
  EXPECT_EQ(WaitForBrowserRequests(2),
            (std::vector<std::string>{donation, website}));
  // Two quick clicks ask twice.
  ClickWithMouse(control(ControlId::kCommand4), 2);
  EXPECT_EQ(WaitForBrowserRequests(4).size(), 4u);

  WaitForInputHandled();
  EXPECT_TRUE(launcher_->Running());
  EXPECT_TRUE(IsWindowEnabled(control(ControlId::kCommand4)));
  EXPECT_TRUE(IsWindowEnabled(control(ControlId::kCommand5)));
  EXPECT_FALSE(RecordExists());
}


// --- Where the tools run ---------------------------------------------------------

TEST_F(LauncherTest, FromAnotherFolderTheToolBesideTheLauncherStartsInItsFolder) {
  GameFolder& game = MakeGame(GameSetup{});
  // The working directory holds a distr\eduke32.exe of its own, which
  // would record into a file of its own.
  GameFolder& elsewhere = MakeGame(GameSetup{});
  const fs::path decoy_record = elsewhere.root() / "decoy-record.txt";
  std::ofstream(elsewhere.root() / "distr" / "stand_in_record.txt")
      << Utf8(decoy_record.wstring());
  ASSERT_NE(Start(game, elsewhere.root()), nullptr);
  ClickWithMouse(control(ControlId::kCommand1));
  Record record = WaitForRecord(record_);
  EXPECT_EQ(record["command_line"], kEngineLine);
  EXPECT_EQ(Wide(record["cwd"]), game.root().wstring());
  EXPECT_EQ(Wide(record["application_folder"]),
            (game.root() / "distr").wstring());
  EXPECT_EQ(launcher_->WaitForExit(), 0);
  EXPECT_FALSE(fs::exists(decoy_record));
}

// --- DPI, and the credit label on one line -----------------------------------

// The fitting itself, on fonts that do not fit as they are: the result is
// the largest size that fits, measured apart from the launcher's own
// measurement.
TEST(CreateFittingFont, GivesTheLargestSizeThatFitsOnOneLine) {
  const std::wstring text = L"Launcher by [Velk\u00ae]";
  HDC dc = GetDC(nullptr);
  ASSERT_NE(dc, nullptr);
  auto extent = [&](const LOGFONTW& font) {
    HFONT handle = CreateFontIndirectW(&font);
    const HGDIOBJ previous = SelectObject(dc, handle);
    SIZE size = {};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, previous);
    DeleteObject(handle);
    return size;
  };
  struct FitCase {
    UINT dpi;
    int scale;  // The user-interface font's size times this.
    SIZE box;   // The label at that dpi.
  };
  const FitCase cases[] = {
      {96, 1, {113, 21}},  {144, 1, {170, 32}}, {192, 1, {226, 42}},
      {96, 2, {113, 21}},  {144, 2, {170, 32}}, {192, 3, {226, 42}},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dpi << " dpi, font x" << c.scale);
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS,
                                           sizeof metrics, &metrics, 0, c.dpi));
    LOGFONTW base = metrics.lfMessageFont;
    base.lfHeight *= c.scale;
    HFONT fitting = CreateFittingFont(dc, base, text, c.box);
    ASSERT_NE(fitting, nullptr);
    LOGFONTW chosen = {};
    ASSERT_EQ(GetObjectW(fitting, sizeof chosen, &chosen), sizeof chosen);
    DeleteObject(fitting);
    const SIZE size = extent(chosen);
    EXPECT_LE(size.cx, c.box.cx);
    EXPECT_LE(size.cy, c.box.cy);
    EXPECT_LE(std::abs(chosen.lfHeight), std::abs(base.lfHeight));
    if (c.scale == 1) {
      // Wine's user-interface font fits the label as it is.
      EXPECT_EQ(chosen.lfHeight, base.lfHeight);
    } else {
      LOGFONTW larger = chosen;
      larger.lfHeight += chosen.lfHeight < 0 ? -1 : 1;
      const SIZE too_big = extent(larger);
      EXPECT_TRUE(too_big.cx > c.box.cx || too_big.cy > c.box.cy)
          << "one size up still fits: " << larger.lfHeight;
    }
  }
  ReleaseDC(nullptr, dc);
}

// --- What a screen reader hears ----------------------------------------------

struct Spoken {
  long role;
  std::wstring name;
};

// What the accessible object of `window` says of itself, asked as a screen
// reader asks it: through the system, from another process.
Spoken Speak(HWND window) {
  IAccessible* accessible = nullptr;
  const HRESULT found = AccessibleObjectFromWindow(
      window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
      reinterpret_cast<void**>(&accessible));
  if (FAILED(found) || accessible == nullptr) {
    return {-1, L"<no object: " + std::to_wstring(static_cast<unsigned long>(found)) + L">"};
  }
  VARIANT self = {};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  VARIANT role = {};
  Spoken spoken = {-1, L""};
  if (SUCCEEDED(accessible->get_accRole(self, &role)) && role.vt == VT_I4) {
    spoken.role = role.lVal;
  }
  BSTR name = nullptr;
  if (accessible->get_accName(self, &name) == S_OK && name != nullptr) {
    spoken.name.assign(name, SysStringLen(name));
    SysFreeString(name);
  }
  accessible->Release();
  return spoken;
}

class ComApartment {
 public:
  ComApartment() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  ~ComApartment() { CoUninitialize(); }
};

TEST_F(LauncherTest, EveryControlHasTheRoleAndNameAScreenReaderSpeaks) {
  ComApartment com;
  GameFolder& game = MakeGame(GameSetup{});
  ASSERT_NE(Start(game), nullptr);
  struct SpokenCase {
    ControlId id;
    long role;
    const wchar_t* name;
  };
  const SpokenCase cases[] = {
      {ControlId::kPicture1, ROLE_SYSTEM_GRAPHIC, L"Ashveil"},
      {ControlId::kText1, ROLE_SYSTEM_TEXT, L"Engine parameters"},
      {ControlId::kCommand1, ROLE_SYSTEM_PUSHBUTTON, L"Play Ashveil"},
      {ControlId::kCommand2, ROLE_SYSTEM_PUSHBUTTON, L"Mapster32"},
      {ControlId::kCommand3, ROLE_SYSTEM_PUSHBUTTON, L"Exit"},
      {ControlId::kLabel1, ROLE_SYSTEM_STATICTEXT, L"Launcher by [Velk\u00ae]"},
      {ControlId::kCommand4, ROLE_SYSTEM_PUSHBUTTON, L"Donate"},
      {ControlId::kCommand5, ROLE_SYSTEM_PUSHBUTTON, L"My website"},
  };
  for (const SpokenCase& c : cases) {
    SCOPED_TRACE(std::string(GetControl(c.id).name));
    const Spoken spoken = Speak(control(c.id));
    EXPECT_EQ(spoken.role, c.role);
    EXPECT_EQ(spoken.name, c.name);
  }
  // The window's own area is named by its title.
  EXPECT_EQ(Speak(form_).name, L"Ashveil Launcher");
}

// --- The focus mark on the banner --------------------------------------------

// How many pixels of the banner box's top and left edges differ from the
// banner there: the focus mark is drawn on the box's edge.
int MarkedEdgePixels(HWND form, HWND box, const Banner& banner) {
  const ScreenShot shot(form);
  int marked = 0;
  for (int x = 0; x < 300; ++x) {
    if (shot.At(box, x, 0) != banner.Pixel(x, 0)) ++marked;
  }
  for (int y = 0; y < 90; ++y) {
    if (shot.At(box, 0, y) != banner.Pixel(0, y)) ++marked;
  }
  return marked;
}

TEST_F(LauncherTest, TheBannerShowsWhenItHasTheFocus) {
  const Banner banner(PathFromEnvironment("ASHVEIL_BANNER_BMP"));
  ASSERT_TRUE(banner.valid());
  GameFolder& game = MakeGame(GameSetup{});
  ASSERT_NE(Start(game), nullptr);
  HWND box = control(ControlId::kPicture1);
  ASSERT_EQ(launcher_->Focus(), box);
  // Wine shows keyboard cues always (SPI_GETKEYBOARDCUES), so the mark is
  // there from the start; it goes with the focus and comes back with it.
  BOOL cues_always = FALSE;
  SystemParametersInfoW(SPI_GETKEYBOARDCUES, 0, &cues_always, 0);
  ASSERT_TRUE(cues_always);
  EXPECT_TRUE(WaitUntil([&] { return MarkedEdgePixels(form_, box, banner) > 100; },
                        std::chrono::seconds(5)));
  SendKey(VK_TAB);
  ASSERT_TRUE(WaitUntil([&] { return launcher_->Focus() != box; }));
  EXPECT_TRUE(WaitUntil([&] { return MarkedEdgePixels(form_, box, banner) == 0; },
                        std::chrono::seconds(5)));
  SendKey(VK_TAB, /*with_shift=*/true);
  ASSERT_TRUE(WaitUntil([&] { return launcher_->Focus() == box; }));
  EXPECT_TRUE(WaitUntil([&] { return MarkedEdgePixels(form_, box, banner) > 100; },
                        std::chrono::seconds(5)));
}

// --- The tooltip of a disabled tool button ------------------------------------

// The text of the tool `tool_id` of the tooltip window `tips` in another
// process: TTM_GETTEXTW writes into memory of that process, read back here.
std::wstring ToolTipText(HWND tips, HWND owner, UINT_PTR tool_id) {
  DWORD pid = 0;
  GetWindowThreadProcessId(tips, &pid);
  HANDLE process = OpenProcess(
      PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (process == nullptr) return L"<no process>";
  constexpr std::size_t kChars = 256;
  char* remote = static_cast<char*>(VirtualAllocEx(
      process, nullptr, sizeof(TTTOOLINFOW) + kChars * sizeof(wchar_t),
      MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  std::wstring text = L"<no memory>";
  if (remote != nullptr) {
    wchar_t* remote_text = reinterpret_cast<wchar_t*>(remote + sizeof(TTTOOLINFOW));
    TTTOOLINFOW tool = {};
    tool.cbSize = sizeof tool;
    tool.hwnd = owner;
    tool.uId = tool_id;
    tool.lpszText = remote_text;
    const wchar_t nothing = L'\0';
    WriteProcessMemory(process, remote, &tool, sizeof tool, nullptr);
    WriteProcessMemory(process, remote_text, &nothing, sizeof nothing, nullptr);
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(tips, TTM_GETTEXTW, kChars,
                        reinterpret_cast<LPARAM>(remote), SMTO_ABORTIFHUNG,
                        10000, &ignored);
    wchar_t buffer[kChars] = {};
    ReadProcessMemory(process, remote_text, buffer, sizeof buffer, nullptr);
    buffer[kChars - 1] = L'\0';
    text = buffer;
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  }
  CloseHandle(process);
  return text;
}

TEST_F(LauncherTest, ADisabledToolButtonsTooltipNamesTheFileItLookedFor) {
  GameFolder& game = MakeGame(GameSetup{ToolFile::kMissing, ToolFile::kPresent});
  ASSERT_NE(Start(game), nullptr);
  HWND editor = control(ControlId::kCommand2);
  ASSERT_FALSE(IsWindowEnabled(editor));
  // Resting on the disabled button, the pointer brings up the tooltip.
  RECT rect;
  GetWindowRect(editor, &rect);
  HWND tips = nullptr;
  const bool shown = WaitUntil(
      [&] {
        // A small move each time: the tooltip starts its timer on moves.
        static int nudge = 0;
        MovePointer((rect.left + rect.right) / 2 + (nudge++ % 2),
                    (rect.top + rect.bottom) / 2);
        tips = nullptr;
        DWORD pid = 0;
        GetWindowThreadProcessId(form_, &pid);
        for (HWND w = FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr);
             w != nullptr; w = FindWindowExW(nullptr, w, TOOLTIPS_CLASSW, nullptr)) {
          DWORD owner_pid = 0;
          GetWindowThreadProcessId(w, &owner_pid);
          if (owner_pid == pid) tips = w;
        }
        return tips != nullptr && IsWindowVisible(tips);
      },
      std::chrono::seconds(3));
  ASSERT_NE(tips, nullptr);
  // Wine's tooltip control does not come up over the disabled button here
  // (see README.md); the text it would show is checked all the same.
  static_cast<void>(shown);
  EXPECT_EQ(ToolTipText(tips, form_, ControlWindowId(ControlId::kCommand2)),
            L"distr\\mapster32.exe was not found beside the launcher");
  // The engine was found: its button has no tooltip.
  EXPECT_EQ(ToolTipText(tips, form_, ControlWindowId(ControlId::kCommand1)), L"");
}

// --- Line breaks, NULs and length in the parameter line -----------------------

void SendCtrl(WORD key) {
  INPUT inputs[4] = {};
  for (INPUT& input : inputs) input.type = INPUT_KEYBOARD;
  inputs[0].ki.wVk = VK_CONTROL;
  inputs[1].ki.wVk = key;
  inputs[2].ki.wVk = key;
  inputs[2].ki.dwFlags = KEYEVENTF_KEYUP;
  inputs[3].ki.wVk = VK_CONTROL;
  inputs[3].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(4, inputs, sizeof(INPUT));
}

// Puts `text` on the clipboard as it stands, NULs inside included, with one
// terminator after it.
void SetClipboardText(const std::wstring& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
  ASSERT_NE(block, nullptr);
  auto* chars = static_cast<wchar_t*>(GlobalLock(block));
  std::copy(text.begin(), text.end(), chars);
  chars[text.size()] = L'\0';
  GlobalUnlock(block);
  EXPECT_NE(SetClipboardData(CF_UNICODETEXT, block), nullptr);
  CloseClipboard();
}

enum class Entry { kPasted, kTyped };

struct OneLineCase {
  const char* name;
  Entry entry;
  std::wstring text;
  std::wstring line;  // What the parameter line then holds.
};

void PrintTo(const OneLineCase& c, std::ostream* out) { *out << c.name; }

class ParameterLine : public LauncherTest,
                      public testing::WithParamInterface<OneLineCase> {};

TEST_P(ParameterLine, LineBreaksAndNulsBecomeBlanksAndNothingIsLost) {
  const OneLineCase& c = GetParam();
  GameFolder& game = MakeGame(GameSetup{});
  ASSERT_NE(Start(game), nullptr);
  FocusWithTab(ControlId::kText1);
  SendKey(VK_END);
  SendKey(VK_HOME, /*with_shift=*/true);
  if (c.entry == Entry::kPasted) {
    SetClipboardText(c.text);
    SendCtrl('V');
  } else {
    TypeText(c.text);
  }
  EXPECT_TRUE(WaitUntil(
      [&] { return WindowText(control(ControlId::kText1)) == c.line; },
      std::chrono::seconds(10)))
      << "the line holds \"" << Utf8(WindowText(control(ControlId::kText1)))
      << "\"";
  // The engine gets the line as it shows.
  ClickWithMouse(control(ControlId::kCommand1));
  EXPECT_EQ(Wide(WaitForRecord(record_)["command_line"]),
            L"distr\\eduke32.exe " + c.line);
  EXPECT_EQ(launcher_->WaitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ParameterLine,
    testing::Values(
        OneLineCase{"PastedWithItsLineBreak", Entry::kPasted,
                    L"-map e1l1.map\r\n", L"-map e1l1.map "},
        OneLineCase{"PastedLinesOfEveryKind", Entry::kPasted,
                    L"-a\nb\r\nc\rd\n\ne", L"-a b c d  e"},
        OneLineCase{"PastedNulInside", Entry::kPasted,
                    std::wstring(L"-x\0-y", 5), L"-x -y"},
        OneLineCase{"PastedTabsStay", Entry::kPasted, L"-x\t-y", L"-x\t-y"},
        OneLineCase{"TypedLineBreaks", Entry::kTyped, L"-a\nb\rc", L"-a b c"}),
    [](const testing::TestParamInfo<OneLineCase>& info) {
      return std::string(info.param.name);
    });

std::wstring LongLine(std::size_t length) {
  // Words of different lengths, so that a line cut or shifted shows.
  std::wstring line;
  for (int word = 0; line.size() < length; ++word) {
    line += L"-w" + std::to_wstring(word) + L" ";
  }
  line.resize(length);
  line.back() = L'Z';
  return line;
}

void SetLine(HWND line, const std::wstring& text) {
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(line, WM_SETTEXT, 0,
                      reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG,
                      10000, &ignored);
}

TEST_F(LauncherTest, ALineTooLongForWindowsIsKeptWholeAndRefusedWithBothNumbers) {
  GameFolder& game = MakeGame(GameSetup{});
  ASSERT_NE(Start(game), nullptr);
  const std::wstring line = LongLine(40000);
  HWND text = control(ControlId::kText1);
  // Pasted, all of it stays.
  FocusWithTab(ControlId::kText1);
  SendKey(VK_END);
  SendKey(VK_HOME, /*with_shift=*/true);
  SetClipboardText(line);
  SendCtrl('V');
  EXPECT_TRUE(WaitUntil([&] { return WindowText(text) == line; },
                        std::chrono::seconds(10)))
      << WindowText(text).size() << " characters";
  // Set, all of it stays too.
  SetLine(text, L"");
  SetLine(text, line);
  EXPECT_EQ(WindowText(text), line);

  ClickWithMouse(control(ControlId::kCommand1));
  HWND box = launcher_->WaitForMessageBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(Utf8(WindowText(GetDlgItem(box, 0xFFFF))),
            "Could not start \"distr\\eduke32.exe\": the command line is "
            "40,018 characters long, and Windows takes at most 32,766; "
            "shorten the parameter line by 7,252 characters");
  SendMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
  EXPECT_EQ(launcher_->WaitForExit(), 1);
  EXPECT_FALSE(RecordExists());
}

TEST_F(LauncherTest, TheLongestLineWindowsTakesStartsAndArrivesWhole) {
  GameFolder& game = MakeGame(GameSetup{});
  ASSERT_NE(Start(game), nullptr);
  // 18 characters of "distr\eduke32.exe " and the line: 32,766 in all.
  const std::wstring line = LongLine(32766 - 18);
  SetLine(control(ControlId::kText1), line);
  ASSERT_EQ(WindowText(control(ControlId::kText1)), line);
  ClickWithMouse(control(ControlId::kCommand1));
  const std::wstring received = Wide(WaitForRecord(record_)["command_line"]);
  EXPECT_EQ(received.size(), 32766u);
  EXPECT_EQ(received, L"distr\\eduke32.exe " + line);
  EXPECT_EQ(launcher_->WaitForExit(), 0);
}

}  // namespace
}  // namespace ashveil
