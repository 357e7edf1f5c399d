// End-to-end tests of the Linux archive's launcher, unpacked into a game
// folder as a player unpacks it: it brings its own Qt, finds it wherever
// the folder is and whatever its name, and says what Qt said when Qt
// cannot start. The archive's files come from the packaging check that
// installs them (packaging.linux_bundle); the fixture, LauncherTest, is
// in launcher_fixture.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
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

}  // namespace
}  // namespace ashveil::e2e
