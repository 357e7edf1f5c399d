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
};

struct FailedStart : NamedCase {
  Fault fault;
  // Standard error, as the player reads it.
  const char* said;
  // The message box on the X display, where one can be shown; none where
  // no Qt platform is left to show it with.
  const char* box;
};

using FailedStartTest = CasesOf<LauncherTest, FailedStart>;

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
    for (std::string name; std::getline(list >> std::ws, name, ',');) names.push_back(name);
    std::sort(names.begin(), names.end());
    std::string sorted;
    for (const std::string& name : names) sorted += (sorted.empty() ? "" : ", ") + name;
    text.replace(begin, end - begin, sorted);
  }
  return text;
}

// Qt's own words reach the player on standard error and, where X11 works,
// in the launcher's message box; the launcher ends with status 1 and no
// window of its own.
TEST_P(FailedStartTest, SaysWhatQtSaidAndEndsWithOne) {
  const FailedStart& c = GetParam();
  MakeGameFolderFromArchive(ASHVEIL_E2E_ARCHIVE, kBothTools);
  EnvironmentChanges environment = {
      {"QT_QPA_PLATFORM", "xcb"},
      {"XDG_RUNTIME_DIR", runtime_},
      {"XDG_SESSION_TYPE", std::nullopt},
      {"WAYLAND_DISPLAY", std::nullopt},
  };
  switch (c.fault) {
    case Fault::kWaylandGone:
      environment.push_back({"QT_QPA_PLATFORM", "wayland"});
      environment.push_back({"WAYLAND_DISPLAY", "wayland-ashveil-gone"});
      break;
    case Fault::kWaylandPluginsGone:
      environment.push_back({"QT_QPA_PLATFORM", "wayland"});
      for (const char* plugin : {"libqwayland-egl.so", "libqwayland-generic.so"}) {
        ASSERT_TRUE(fs::remove(game_ + "/plugins/platforms/" + plugin)) << plugin;
      }
      break;
    case Fault::kPlatformPluginsGone:
      ASSERT_GT(fs::remove_all(game_ + "/plugins/platforms"), 0u);
      break;
  }
  const std::string error_path = root_ + "/launcher-stderr.txt";
  StartOptions options;
  options.error_path = error_path;
  std::string error;
  launcher_ = StartedProcess::Start(game_ + "/ashveil-launcher", game_, environment,
                                    log_path_, &error, options);
  ASSERT_TRUE(launcher_) << error;

  if (c.box != nullptr) {
    const std::optional<Window> box = x_->WaitForWindow(launcher_->pid(), kTitle);
    ASSERT_TRUE(box) << "no message box appeared; " << LauncherState()
                     << "; standard error: " << ReadFile(error_path).value_or("");
    ASSERT_TRUE(x_->Activate(*box));
    std::string failure;
    const std::optional<std::string> text = x_->ReadMessageBox(
        *box, [&](const std::string& text) { return WithPluginListsSorted(text) == c.box; },
        &failure);
    ASSERT_TRUE(text) << failure;
    EXPECT_EQ(WithPluginListsSorted(*text), c.box);
    EXPECT_EQ(x_->FindWindows(launcher_->pid(), kTitle, XSession::Shown::kAny).size(), 1u)
        << "the launcher made a window besides the box";
    x_->PressKey("Return");
  }
  const std::optional<int> status = launcher_->WaitForEnd();
  ASSERT_TRUE(status) << "the launcher still runs";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1)
      << "the launcher ended with " << DescribeEnd(*status);
  EXPECT_EQ(WithPluginListsSorted(ReadFile(error_path).value_or("")), c.said);
  EXPECT_FALSE(ReadFile(record_path_)) << "a tool was started";
}

// Qt's last line names the plugins it has: the archive's, here sorted.
#define ASHVEIL_QT_GAVE_UP                                                              \
  "This application failed to start because no Qt platform plugin could be "           \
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
            "Could not open the launcher's window: Failed to create wl_display (No such "
            "file or directory)\n"
            "qt.qpa.plugin: Could not load the Qt platform plugin \"wayland\" in \"\" even "
            "though it was found.\n" ASHVEIL_QT_GAVE_UP
            "Available platform plugins are: wayland, wayland-egl, xcb.\n\n"
            "QT_QPA_PLATFORM asks Qt for \"wayland\"; start the launcher without it, and "
            "Qt picks a platform that works."},
        FailedStart{
            "WaylandPluginsGoneWhileXWorks", Fault::kWaylandPluginsGone,
            "qt.qpa.plugin: Could not find the Qt platform plugin \"wayland\" in \"\"\n"
            ASHVEIL_QT_GAVE_UP "Available platform plugins are: xcb.\n",
            "Could not open the launcher's window: qt.qpa.plugin: Could not find the Qt "
            "platform plugin \"wayland\" in \"\"\n" ASHVEIL_QT_GAVE_UP
            "Available platform plugins are: xcb.\n\n"
            "QT_QPA_PLATFORM asks Qt for \"wayland\"; start the launcher without it, and "
            "Qt picks a platform that works."},
        FailedStart{
            "NoPlatformPluginsAtAll", Fault::kPlatformPluginsGone,
            "qt.qpa.plugin: Could not find the Qt platform plugin \"xcb\" in \"\"\n"
            "This application failed to start because no Qt platform plugin could be "
            "initialized. Reinstalling the application may fix this problem.\n",
            nullptr}),
    ByName());

#undef ASHVEIL_QT_GAVE_UP

}  // namespace
}  // namespace ashveil::e2e
