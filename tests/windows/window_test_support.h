#ifndef ASHVEIL_TESTS_WINDOWS_WINDOW_TEST_SUPPORT_H_
#define ASHVEIL_TESTS_WINDOWS_WINDOW_TEST_SUPPORT_H_

// The fixture of the tests of the real "Ashveil Launcher.exe", driven from
// outside as a player would drive it: this program starts it in a game
// folder of its own, finds its window, reads every control, and clicks and
// types through the system's input (SendInput), then watches what the
// launcher starts, shows and asks the browser for. The stand-in tool
// records what a started tool receives; the stand-in browser records what
// reaches the desktop. The tests themselves are in window_*_test.cpp, one
// file per subject.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/form.h"
#include "launch/tool.h"
#include "tests/detection_cases.h"
#include "tests/windows/wine_test_support.h"

namespace ashveil {

// A failed comparison shows the rectangle, not its bytes.
void PrintTo(const PixelRect& rect, std::ostream* out);

namespace testing_support {

inline constexpr auto kDeadline = std::chrono::seconds(30);

// Polls `done` until it holds or the deadline passes.
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::seconds deadline = kDeadline);

// The text of a window of another process. GetWindowTextW does not ask
// another process's controls for their text, so the message is sent.
std::wstring WindowText(HWND window);
std::wstring ClassName(HWND window);
// The rectangle of `control` in its parent's client area.
RECT RectInParent(HWND control);

// --- Input, as a player gives it --------------------------------------------

// The key held down while another is pressed.
enum class Modifier { kNone, kShift, kControl, kAlt };

void SendKey(WORD key, Modifier modifier = Modifier::kNone);
void TypeText(const std::wstring& text);
// Moves the pointer to `x`, `y` on the screen, through the mouse.
void MovePointer(int x, int y);
// A left click at the centre of `control`, through the mouse, `clicks`
// times in a row.
void ClickWithMouse(HWND control, int clicks = 1);
// The tooltip window of the process that owns `form`, whenever that
// process created it; null while it has none.
HWND ToolTipWindow(HWND form);
// Rests the pointer on `control` (a little above its lower edge, as a
// player reaching for the button below it might) until the launcher's
// tooltip is on the screen, for `deadline` at most; the tooltip, or null
// when none came up.
HWND HoverUntilToolTipShows(HWND form, HWND control,
                            std::chrono::seconds deadline);
// Moves the pointer to `x`, `y` on the screen and clicks there through the
// X server (xdotool, a program of the Linux side, named by ASHVEIL_XDOTOOL),
// as a player's mouse does; returns once the pointer is there.
void ClickThroughX(int x, int y);
// Puts `text` on the clipboard as it stands, NULs inside included, with one
// terminator after it.
void SetClipboardText(const std::wstring& text);

// --- The launcher in a game folder -------------------------------------------

// What distr\ holds; the stand-in tool where a tool is a program.
struct GameSetup {
  ToolEntry engine = ToolEntry::kProgram;
  ToolEntry editor = ToolEntry::kProgram;
};

// A game folder: the launcher, and distr\ with what `setup` asks for. In a
// temporary folder of its own, or at `root` (the root of a drive), where it
// removes again what it put there.
class GameFolder {
 public:
  explicit GameFolder(const GameSetup& setup);
  GameFolder(const GameSetup& setup, const fs::path& root);
  ~GameFolder();
  GameFolder(const GameFolder&) = delete;
  GameFolder& operator=(const GameFolder&) = delete;

  fs::path launcher() const { return root_ / L"Ashveil Launcher.exe"; }
  fs::path tool(const Tool& tool) const {
    return root_ / "distr" / std::string(tool.file_name);
  }
  const fs::path& root() const { return root_; }

 private:
  void Fill(const GameSetup& setup);
  void Install(ToolEntry entry, std::string_view name);

  std::unique_ptr<TempFolder> temp_;
  fs::path root_;
};

// One run of the launcher, started as Explorer would start it, and ended
// for sure when the test is over.
class RunningLauncher {
 public:
  RunningLauncher(const fs::path& exe, const fs::path& working_directory);
  ~RunningLauncher();
  RunningLauncher(const RunningLauncher&) = delete;
  RunningLauncher& operator=(const RunningLauncher&) = delete;

  // The launcher's visible top-level window titled `title` and of class
  // `class_name` (any class when empty), once it is there.
  HWND WaitForTopLevel(const std::wstring& title,
                       const std::wstring& class_name);
  // The window, shown and active, so that input reaches it.
  HWND WaitForForm();
  HWND WaitForMessageBox();
  // The control of the launcher's thread that has the keyboard focus.
  HWND Focus() const;
  bool Running() const;
  // The exit code, once the launcher has ended; -1 if it is still running
  // at the deadline.
  long WaitForExit();

 private:
  PROCESS_INFORMATION process_ = {};
};

// The window of control `id` in the launcher's window `form`.
HWND ControlWindow(HWND form, ControlId id);

// A block of memory in the process that owns `window`, for a message whose
// parameter points to memory the system does not copy across (TTM_GETTEXTW,
// WM_DPICHANGED): written before the message, read back after it.
class RemoteMemory {
 public:
  RemoteMemory(HWND window, std::size_t size);
  ~RemoteMemory();
  RemoteMemory(const RemoteMemory&) = delete;
  RemoteMemory& operator=(const RemoteMemory&) = delete;

  bool valid() const { return address_ != nullptr; }
  // The block's address in the other process, `offset` bytes in.
  char* at(std::size_t offset = 0) const { return address_ + offset; }
  void Write(std::size_t offset, const void* data, std::size_t size);
  void Read(std::size_t offset, void* data, std::size_t size) const;

 private:
  HANDLE process_ = nullptr;
  char* address_ = nullptr;
};

// The text of the tool `tool_id` of the tooltip window `tips` in another
// process: TTM_GETTEXTW writes into memory of that process, read back here.
std::wstring ToolTipText(HWND tips, HWND owner, UINT_PTR tool_id);

// --- What the window shows ---------------------------------------------------

// A picture of the artwork as the generator wrote it into assets/, read
// with Windows' imaging component from the file (not from the exe): the
// bitmap, or a render of the banner.
class Picture {
 public:
  explicit Picture(const fs::path& path);
  bool valid() const { return width_ > 0; }
  int width() const { return width_; }
  int height() const { return height_; }
  COLORREF Pixel(int x, int y) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;  // 0xXXRRGGBB, top row first.
};

// The screen's density: the dots per inch of the prefix the test runs in
// (see run-in-wine), as the system tells the test itself.
int ScreenDpi();

// The generator's banner for a screen of `dpi`: the bitmap at 96, the
// render of that scale at 144 and 192.
Picture BannerFor(int dpi);

// The window's pixels on screen, read back through a screen device context.
class ScreenShot {
 public:
  explicit ScreenShot(HWND window);
  // The pixel at a point given in `window`'s client coordinates.
  COLORREF At(HWND window, int x, int y) const;

 private:
  RECT rect_;
  int width_ = 0;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace testing_support

// The launcher, running in a game folder, with its window found, and the
// stand-in tool's record and the browser's requests fresh for each test.
class LauncherTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the launcher from `game`'s folder, or from `working_directory`.
  HWND Start(const testing_support::GameFolder& game,
             const testing_support::fs::path& working_directory = {});

  HWND control(ControlId id) const {
    return testing_support::ControlWindow(form_, id);
  }

  // A game folder that lasts until the launcher has ended: a folder that
  // holds a running program cannot be removed.
  template <typename... Arguments>
  testing_support::GameFolder& MakeGame(const Arguments&... arguments) {
    games_.push_back(
        std::make_unique<testing_support::GameFolder>(arguments...));
    return *games_.back();
  }

  // Moves the focus with Tab until `id` has it.
  void FocusWithTab(ControlId id);
  // Tabs to the parameter line and selects all of it, as a player who is
  // about to type over it does (Wine's Edit ignores Ctrl+A).
  void SelectParameterLine();
  // Returns once the launcher has handled every input sent before.
  void WaitForInputHandled();

  bool RecordExists() const { return testing_support::fs::exists(record_); }

  testing_support::TempFolder record_folder_;
  testing_support::fs::path record_;
  // Destroyed after launcher_, which ends the launcher first.
  std::vector<std::unique_ptr<testing_support::GameFolder>> games_;
  std::unique_ptr<testing_support::RunningLauncher> launcher_;
  HWND form_ = nullptr;
};

}  // namespace ashveil

#endif  // ASHVEIL_TESTS_WINDOWS_WINDOW_TEST_SUPPORT_H_
