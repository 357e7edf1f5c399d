// Where the exe takes the DLLs it loads after its start from. The game
// folder is one that anything the player unpacks can write to, so a DLL
// put there under the name of a library of Windows must never be loaded:
// the test plants copies of planted_library.dll beside the launcher under
// such names and has Wine take a native DLL of those names over its own
// wherever the search finds it (WINEDLLOVERRIDES=name=n,b), as Windows
// treats a DLL that is not one of its "known DLLs". A planted copy that is
// loaded leaves a mark beside itself.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/form.h"
#include "tests/windows/window_test_support.h"

namespace ashveil {
namespace {

using namespace testing_support;

class PlantedLibraryTest : public LauncherTest {
 protected:
  void TearDown() override {
    SetEnvironmentVariableW(L"WINEDLLOVERRIDES", saved_overrides_.c_str());
    LauncherTest::TearDown();
  }

  // Puts a planted copy beside the launcher of `game` under each of
  // `names` ("shell32.dll"), and has Wine prefer a native DLL of those
  // names to its own in the processes the test starts.
  void Plant(const GameFolder& game, const std::vector<std::wstring>& names) {
    saved_overrides_ = Wide(Environment("WINEDLLOVERRIDES"));
    std::wstring stems;
    for (const std::wstring& name : names) {
      fs::copy_file(PathFromEnvironment("ASHVEIL_PLANTED_LIBRARY"),
                    game.root() / name);
      if (!stems.empty()) stems += L",";
      stems += name.substr(0, name.rfind(L'.'));
    }
    const std::wstring overrides =
        (saved_overrides_.empty() ? L"" : saved_overrides_ + L";") + stems +
        L"=n,b";
    SetEnvironmentVariableW(L"WINEDLLOVERRIDES", overrides.c_str());
  }

  std::wstring saved_overrides_;
};

// A click on "My website" has the shell open the page: the launcher loads
// shell32.dll, and the shell loads its helpers, shlwapi.dll and
// shcore.dll, by name on the way. Each comes from the system folder, and
// no planted copy runs.
TEST_F(PlantedLibraryTest,
       ALinkClickTakesNoneOfTheShellsLibrariesFromTheGameFolder) {
  const std::vector<std::wstring> names = {L"shell32.dll", L"shcore.dll",
                                           L"shlwapi.dll"};
  GameFolder& game = MakeGame(GameSetup{});
  Plant(game, names);
  ASSERT_NE(Start(game), nullptr);
  ClickWithMouse(control(ControlId::kCommand5));
  ASSERT_EQ(WaitForBrowserRequests(1).size(), 1u) << "the page was not opened";

  DWORD launcher = 0;
  GetWindowThreadProcessId(form_, &launcher);
  for (const std::wstring& name : names) {
    SCOPED_TRACE(Utf8(name));
    EXPECT_FALSE(fs::exists(game.root() / (name + L".loaded")))
        << "the planted copy ran";
    const std::wstring loaded = LoadedModulePath(launcher, name);
    ASSERT_FALSE(loaded.empty()) << "not loaded at all";
    EXPECT_EQ(Lower(fs::path(loaded).parent_path().wstring()),
              Lower(SystemFolder().wstring()));
  }
  EXPECT_TRUE(launcher_->Running());
}

}  // namespace
}  // namespace ashveil
