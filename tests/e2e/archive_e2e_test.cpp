// End-to-end tests of the Linux archive's launcher, unpacked into a game
// folder as a player unpacks it: it brings its own Qt, finds it wherever
// the folder is and whatever its name, and says what Qt said when Qt
// cannot start. The archive's files come from the packaging check that
// installs them (packaging.linux_bundle); the fixture, LauncherTest, is
// in launcher_fixture.h.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/form.h"
#include "tests/e2e/launcher_fixture.h"
#include "tests/named_cases.h"

namespace ashveil::e2e {
namespace {

namespace fs = std::filesystem;

// --- The game folder's name ------------------------------------------------

struct FolderName : NamedCase {
  // The game folder's name, as bytes.
  const char* folder;
};

using FolderNameTest = CasesOf<LauncherTest, FolderName>;

// Under a UTF-8 locale, as every desktop has, the launcher must start with
// the archive's own Qt plugins whatever bytes the folder's name holds, and
// Play must start the engine beside it.
TEST_P(FolderNameTest, ArchiveStartsWithItsOwnPluginsAndPlayStartsTheEngine) {
  game_ = root_ + "/" + GetParam().folder;
  MakeGameFolderFromArchive(ASHVEIL_E2E_ARCHIVE, kBothTools);
  ASSERT_NO_FATAL_FAILURE(StartLauncher({{"LANG", "C.UTF-8"},
                                         {"LC_ALL", std::nullopt},
                                         {"LC_CTYPE", std::nullopt}}));

  // The platform plugin drawing the window is the archive's, not one of
  // the machine's own Qt.
  const std::vector<std::string> mapped = MappedFiles(launcher_->pid());
  const std::string plugin = game_ + "/plugins/platforms/libqxcb.so";
  EXPECT_NE(std::find(mapped.begin(), mapped.end(), plugin), mapped.end())
      << "the launcher has not loaded " << plugin;
  for (const std::string& file : mapped) {
    EXPECT_EQ(file.find("/qt6/plugins/"), std::string::npos)
        << "the launcher loaded a plugin of the system's: " << file;
  }

  ClickControl(ControlId::kCommand1);
  const std::optional<ToolRecord> record = WaitForToolRecord();
  ASSERT_TRUE(record) << "the tool did not run";
  std::vector<std::string> expected_argv = {"distr/eduke32.exe"};
  expected_argv.insert(expected_argv.end(), kDefaultArguments.begin(),
                       kDefaultArguments.end());
  EXPECT_EQ(record->argv, expected_argv);
  EXPECT_EQ(record->cwd, game_);
  ExpectLauncherEnds(ExitStatus::kSuccess);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, FolderNameTest,
    ::testing::Values(FolderName{"Plain", "Ashveil"},
                      FolderName{"Utf8", "Jeu d'\xC3\xA9t\xC3\xA9"},
                      // "Jeu d'été" in Latin-1: no UTF-8 at all.
                      FolderName{"Latin1", "Jeu d'\xE9t\xE9"}),
    ByName());

// --- Qt cannot start ------------------------------------------------------

// What breaks Qt's start in the game folder of the archive.
enum class Fault {
  kWaylandGone,          // QT_QPA_PLATFORM=wayland, its compositor gone.
  kWaylandPluginsGone,   // QT_QPA_PLATFORM=wayland, its plugins not unpacked.
  kPlatformPluginsGone,  // plugins/platforms not unpacked at all.
  // QT_QPA_PLATFORM=wayland, its compositor gone, and the xcb plugin not
  // unpacked: the start again on X11 fails in Qt too.
  kWaylandGoneAndX11PluginGone,
};

// The message box the player gets.
enum class Box {
  kQt,     // Qt's own, in the run started again on X11.
  kPlain,  // The one drawn with Xlib alone, where Qt has no X11.
};

// How the player answers it.
enum class Answer { kEnter, kClickOk };

struct FailedStart : NamedCase {
  Fault fault;
  // Standard error, as the player reads it.
  const char* said;
  Box box;
  // The message of the box on the X display.
  const char* message;
  Answer answer;
};

// The archive's launcher in a game folder where `fault` breaks Qt's start,
// started with its standard error in a file of its own (error_path_).
class FailedStartFixture : public LauncherTest {
 protected:
  void StartBrokenLauncher(Fault fault) {
    MakeGameFolderFromArchive(ASHVEIL_E2E_ARCHIVE, kBothTools);
    EnvironmentChanges environment = {
        {"QT_QPA_PLATFORM", "xcb"},
        {"XDG_RUNTIME_DIR", runtime_},
        {"XDG_SESSION_TYPE", std::nullopt},
        {"WAYLAND_DISPLAY", std::nullopt},
    };
    const std::string platforms = game_ + "/plugins/platforms/";
    switch (fault) {
      case Fault::kWaylandGone:
        environment.push_back({"QT_QPA_PLATFORM", "wayland"});
        environment.push_back({"WAYLAND_DISPLAY", "wayland-ashveil-gone"});
        break;
      case Fault::kWaylandPluginsGone:
        environment.push_back({"QT_QPA_PLATFORM", "wayland"});
        for (const char* plugin :
             {"libqwayland-egl.so", "libqwayland-generic.so"}) {
          ASSERT_TRUE(fs::remove(platforms + plugin)) << plugin;
        }
        break;
      case Fault::kPlatformPluginsGone:
        ASSERT_GT(fs::remove_all(platforms), 0u);
        break;
      case Fault::kWaylandGoneAndX11PluginGone:
        environment.push_back({"QT_QPA_PLATFORM", "wayland"});
        environment.push_back({"WAYLAND_DISPLAY", "wayland-ashveil-gone"});
        ASSERT_TRUE(fs::remove(platforms + "libqxcb.so"));
        break;
    }
    StartLauncherToFail(environment);
  }

  // The box of the launcher, once it is on the screen with the focus.
  std::optional<Window> WaitForBox() {
    const std::optional<Window> box =
        x_->WaitForWindow(launcher_->pid(), kTitle);
    if (!box) {
      ADD_FAILURE() << "no message box appeared; " << LauncherState()
                    << "; standard error: "
                    << ReadFile(error_path_).value_or("");
      return std::nullopt;
    }
    if (!x_->Activate(*box)) {
      ADD_FAILURE() << "the message box did not get the focus";
      return std::nullopt;
    }
    return box;
  }

  // Where the plain box's button is on the screen, once it has drawn its
  // text above it.
  std::optional<Point> PlainBoxButton(Window box) {
    const std::optional<ScreenRect> button = x_->WaitForPlainBoxButton(box);
    if (!button) {
      ADD_FAILURE() << "the box shows no button";
      return std::nullopt;
    }
    if (!PollUntil([&] {
          return x_->HasInk(box, {0, 0, x_->InnerArea(box).width, button->top});
        })) {
      ADD_FAILURE() << "the box shows no text above its button";
      return std::nullopt;
    }
    const ScreenRect inner = x_->InnerArea(box);
    return Point{inner.left + button->left + button->width / 2,
                 inner.top + button->top + button->height / 2};
  }

  void ExpectEndWithOne() {
    const std::optional<int> status = launcher_->WaitForEnd();
    ASSERT_TRUE(status) << "the launcher still runs";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1)
        << "the launcher ended with " << DescribeEnd(*status);
    EXPECT_FALSE(ReadFile(record_path_)) << "a tool was started";
  }
};

using FailedStartTest = CasesOf<FailedStartFixture, FailedStart>;

// `text` with the names in each of Qt's lists of platform plugins sorted:
// Qt lists them in the order it came across their files, which is the
// file system's.
std::string WithPluginListsSorted(std::string text) {
  const std::string head = "Available platform plugins are: ";
  for (std::size_t at = text.find(head); at != std::string::npos;
       at = text.find(head, at + 1)) {
    const std::size_t begin = at + head.size();
    const std::size_t end = text.find(".\n", begin);
    if (end == std::string::npos) break;
    std::vector<std::string> names;
    std::istringstream list(text.substr(begin, end - begin));
    for (std::string name; std::getline(list >> std::ws, name, ',');)
      names.push_back(name);
    std::sort(names.begin(), names.end());
    std::string sorted;
    for (const std::string& name : names)
      sorted += (sorted.empty() ? "" : ", ") + name;
    text.replace(begin, end - begin, sorted);
  }
  return text;
}

// Qt's own words reach the player on standard error and in a message box:
// Qt's own where X11 works in Qt, one drawn with Xlib alone where it does
// not. The launcher ends with status 1 once the box is answered, having
// shown no window of its own.
TEST_P(FailedStartTest, SaysWhatQtSaidAndEndsWithOne) {
  const FailedStart& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartBrokenLauncher(c.fault));
  const std::optional<Window> box = WaitForBox();
  ASSERT_TRUE(box);
  std::optional<Point> ok;
  if (c.box == Box::kQt) {
    std::string failure;
    const std::optional<std::string> text = x_->ReadMessageBox(
        *box,
        [&](const std::string& text) {
          return WithPluginListsSorted(text) == c.message;
        },
        &failure);
    ASSERT_TRUE(text) << failure;
    EXPECT_EQ(WithPluginListsSorted(*text), c.message);
  } else {
    ok = PlainBoxButton(*box);
    ASSERT_TRUE(ok);
    EXPECT_EQ(
        WithPluginListsSorted(x_->PlainBoxMessage(*box).value_or("(none)")),
        c.message);
  }
  EXPECT_EQ(
      x_->FindWindows(launcher_->pid(), kTitle, XSession::Shown::kAny).size(),
      1u)
      << "the launcher made a window besides the box";
  switch (c.answer) {
    case Answer::kEnter:
      x_->PressKey("Return");
      break;
    case Answer::kClickOk:
      ASSERT_TRUE(ok) << "only the plain box's button is found by its ink";
      x_->Click(*ok);
      break;
  }
  ASSERT_NO_FATAL_FAILURE(ExpectEndWithOne());
  EXPECT_EQ(WithPluginListsSorted(ReadFile(error_path_).value_or("")), c.said);
}

// Qt's last line names the plugins it has: the archive's, here sorted.
#define ASHVEIL_QT_GAVE_UP                                                   \
  "This application failed to start because no Qt platform plugin could be " \
  "initialized. Reinstalling the application may fix this problem.\n\n"

INSTANTIATE_TEST_SUITE_P(
    Faults, FailedStartTest,
    ::testing::Values(
        FailedStart{
            "WaylandGoneWhileXWorks", Fault::kWaylandGone,
            "Ashveil Launcher needs a graphical desktop: cannot connect to the Wayland "
            "display \"wayland-ashveil-gone\"\n"
            "Failed to create wl_display (No such file or directory)\n"
            "qt.qpa.plugin: Could not load the Qt platform plugin \"wayland\" in \"\" even "
            "though it was found.\n" ASHVEIL_QT_GAVE_UP
            "Available platform plugins are: wayland, wayland-egl, xcb.\n",
            Box::kQt,
            "Could not open the launcher's window: Failed to create wl_display (No such "
            "file or directory)\n"
            "qt.qpa.plugin: Could not load the Qt platform plugin \"wayland\" in \"\" even "
            "though it was found.\n" ASHVEIL_QT_GAVE_UP
            "Available platform plugins are: wayland, wayland-egl, xcb.\n\n"
            "QT_QPA_PLATFORM asks Qt for \"wayland\"; start the launcher without it, and "
            "Qt picks a platform that works.",
            Answer::kEnter},
        FailedStart{
            "WaylandPluginsGoneWhileXWorks", Fault::kWaylandPluginsGone,
            "qt.qpa.plugin: Could not find the Qt platform plugin \"wayland\" in \"\"\n" ASHVEIL_QT_GAVE_UP
            "Available platform plugins are: xcb.\n",
            Box::kQt,
            "Could not open the launcher's window: qt.qpa.plugin: Could not find the Qt "
            "platform plugin \"wayland\" in \"\"\n" ASHVEIL_QT_GAVE_UP
            "Available platform plugins are: xcb.\n\n"
            "QT_QPA_PLATFORM asks Qt for \"wayland\"; start the launcher without it, and "
            "Qt picks a platform that works.",
            Answer::kEnter},
        FailedStart{
            "NoPlatformPluginsAtAll", Fault::kPlatformPluginsGone,
            "qt.qpa.plugin: Could not find the Qt platform plugin \"xcb\" in \"\"\n"
            "This application failed to start because no Qt platform plugin could be "
            "initialized. Reinstalling the application may fix this problem.\n",
            Box::kPlain,
            "Could not open the launcher's window: qt.qpa.plugin: Could not find the Qt "
            "platform plugin \"xcb\" in \"\"\n"
            "This application failed to start because no Qt platform plugin could be "
            "initialized. Reinstalling the application may fix this problem.\n\n"
            "To reinstall the launcher, unpack its archive into the game folder again: it "
            "brings Qt's platform plugins, in plugins/platforms.",
            Answer::kClickOk},
        // Both runs say what Qt said on standard error; the box shows the
        // first run's message, which the second could not show with Qt.
        FailedStart{
            "WaylandGoneAndX11PluginGone", Fault::kWaylandGoneAndX11PluginGone,
            "Ashveil Launcher needs a graphical desktop: cannot connect to the Wayland "
            "display \"wayland-ashveil-gone\"\n"
            "Failed to create wl_display (No such file or directory)\n"
            "qt.qpa.plugin: Could not load the Qt platform plugin \"wayland\" in \"\" even "
            "though it was found.\n" ASHVEIL_QT_GAVE_UP
            "Available platform plugins are: wayland, wayland-egl.\n"
            "qt.qpa.plugin: Could not find the Qt platform plugin \"xcb\" in \"\"\n" ASHVEIL_QT_GAVE_UP
            "Available platform plugins are: wayland, wayland-egl.\n",
            Box::kPlain,
            "Could not open the launcher's window: Failed to create wl_display (No such "
            "file or directory)\n"
            "qt.qpa.plugin: Could not load the Qt platform plugin \"wayland\" in \"\" even "
            "though it was found.\n" ASHVEIL_QT_GAVE_UP
            "Available platform plugins are: wayland, wayland-egl.\n\n"
            "QT_QPA_PLATFORM asks Qt for \"wayland\"; start the launcher without it, and "
            "Qt picks a platform that works.",
            Answer::kEnter}),
    ByName());

#undef ASHVEIL_QT_GAVE_UP

// --- The box drawn without Qt --------------------------------------------

// How the player answers the box.
enum class Close {
  kClickOk,
  kKey,           // The row's key, pressed.
  kCloseRequest,  // _NET_CLOSE_WINDOW, as a task bar sends it.
};

struct PlainBoxClose : NamedCase {
  Close close;
  const char* key = "";  // An X key name, for kKey.
};

using PlainBoxTest = CasesOf<FailedStartFixture, PlainBoxClose>;

// Where no platform plugin is left, the box that Xlib draws is the
// launcher's as the desktop sees it (its title and class), centred on the
// screen with its text wrapped, and every way of answering a message box
// ends the launcher with status 1.
TEST_P(PlainBoxTest, IsTheLaunchersAndEndsWithOneHoweverAnswered) {
  ASSERT_NO_FATAL_FAILURE(StartBrokenLauncher(Fault::kPlatformPluginsGone));
  const std::optional<Window> box = WaitForBox();
  ASSERT_TRUE(box);
  const std::optional<Point> ok = PlainBoxButton(*box);
  ASSERT_TRUE(ok);

  EXPECT_EQ(x_->TextProperty(*box, x_->AtomOf("WM_NAME")), "Ashveil Launcher");
  EXPECT_EQ(x_->WmClass(*box),
            (std::vector<std::string>{"ashveil-launcher", "ashveil-launcher"}));
  EXPECT_EQ(x_->AtomNames(*box, "WM_PROTOCOLS"),
            std::vector<std::string>{"WM_DELETE_WINDOW"});
  // The window manager's frame goes round the box, so its middle may lie
  // up to a title bar's height off the screen's.
  const ScreenRect inner = x_->InnerArea(*box);
  EXPECT_NEAR(inner.left + inner.width / 2, x_->screen_width() / 2, 32);
  EXPECT_NEAR(inner.top + inner.height / 2, x_->screen_height() / 2, 32);
  // Qt's longest line, 136 characters, is over 800 pixels wide in a core
  // font of 6 pixels a character; wrapped, the box is far narrower.
  EXPECT_LT(inner.width, 600);

  switch (GetParam().close) {
    case Close::kClickOk:
      x_->Click(*ok);
      break;
    case Close::kKey:
      x_->PressKey(GetParam().key);
      break;
    case Close::kCloseRequest:
      x_->SendToWindowManager(*box, "_NET_CLOSE_WINDOW", {CurrentTime, 2});
      break;
  }
  ExpectEndWithOne();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, PlainBoxTest,
    ::testing::Values(PlainBoxClose{"ClickOnOk", Close::kClickOk},
                      PlainBoxClose{"Enter", Close::kKey, "Return"},
                      PlainBoxClose{"KeypadEnter", Close::kKey, "KP_Enter"},
                      PlainBoxClose{"Space", Close::kKey, "space"},
                      PlainBoxClose{"Escape", Close::kKey, "Escape"},
                      PlainBoxClose{"CloseRequest", Close::kCloseRequest}),
    ByName());

}  // namespace
}  // namespace ashveil::e2e
