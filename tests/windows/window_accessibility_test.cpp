// What a screen reader hears of the exe's controls, and the tooltip of a
// disabled tool button.
#include <windows.h>

#include <gtest/gtest.h>

#include <commctrl.h>
#include <oleacc.h>

#include <string>

#include "app/form.h"
#include "app/win32/launcher_window.h"
#include "tests/windows/window_test_support.h"

namespace ashveil {
namespace {

using namespace testing_support;

// --- What a screen reader hears ----------------------------------------------

struct Spoken {
  long role;
  std::wstring name;
  std::wstring description;
};

// What the accessible object of `window` says of itself, asked as a screen
// reader asks it: through the system, from another process.
Spoken Speak(HWND window) {
  IAccessible* accessible = nullptr;
  const HRESULT found = AccessibleObjectFromWindow(
      window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
      reinterpret_cast<void**>(&accessible));
  if (FAILED(found) || accessible == nullptr) {
    return {-1,
            L"<no object: " +
                std::to_wstring(static_cast<unsigned long>(found)) + L">",
            L""};
  }
  VARIANT self = {};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  VARIANT role = {};
  Spoken spoken = {-1, L"", L""};
  if (SUCCEEDED(accessible->get_accRole(self, &role)) && role.vt == VT_I4) {
    spoken.role = role.lVal;
  }
  BSTR name = nullptr;
  if (accessible->get_accName(self, &name) == S_OK && name != nullptr) {
    spoken.name.assign(name, SysStringLen(name));
    SysFreeString(name);
  }
  BSTR description = nullptr;
  if (accessible->get_accDescription(self, &description) == S_OK &&
      description != nullptr) {
    spoken.description.assign(description, SysStringLen(description));
    SysFreeString(description);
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
  // The window's own area is named by its title; every button works, so
  // it has nothing to add.
  EXPECT_EQ(Speak(form_).name, L"Ashveil Launcher");
  EXPECT_EQ(Speak(form_).description, L"");
}

// A disabled button takes no focus, so a player without a mouse never
// reaches its tooltip: the window says what cannot be used, and why.
TEST_F(LauncherTest, TheWindowsDescriptionSaysWhichButtonCannotBeUsedAndWhy) {
  ComApartment com;
  GameFolder& game =
      MakeGame(GameSetup{ToolEntry::kProgram, ToolEntry::kAbsent});
  ASSERT_NE(Start(game), nullptr);
  const Spoken window = Speak(form_);
  EXPECT_EQ(window.name, L"Ashveil Launcher");
  EXPECT_EQ(window.description,
            L"Mapster32 cannot be used: mapster32.exe was not found in " +
                (game.root() / L"distr").wstring() + L".");
}

// --- The tooltip of a disabled tool button
// ------------------------------------

TEST_F(LauncherTest,
       ADisabledToolButtonsTooltipNamesTheFileAndTheFolderInFull) {
  GameFolder& game =
      MakeGame(GameSetup{ToolEntry::kProgram, ToolEntry::kAbsent});
  ASSERT_NE(Start(game), nullptr);
  HWND editor = control(ControlId::kCommand2);
  ASSERT_FALSE(IsWindowEnabled(editor));
  // Resting on the disabled button, the pointer brings up the tooltip.
  HWND tips = HoverUntilToolTipShows(form_, editor, std::chrono::seconds(20));
  ASSERT_NE(tips, nullptr) << "the tooltip never came up";
  // What it shows is what it holds for the button.
  EXPECT_EQ(WindowText(tips), L"mapster32.exe was not found in " +
                                  (game.root() / L"distr").wstring());
  EXPECT_EQ(
      ToolTipText(tips, form_, ControlWindowId(ControlId::kCommand2)),
      L"mapster32.exe was not found in " + (game.root() / L"distr").wstring());
  // The engine was found: its button has no tooltip.
  EXPECT_EQ(ToolTipText(tips, form_, ControlWindowId(ControlId::kCommand1)),
            L"");
}

// A folder that bears the editor's name is no missing file: the tooltip
// and the window's description say it is a folder.
TEST_F(LauncherTest, AFolderNamedLikeTheEditorIsSaidToBeAFolder) {
  ComApartment com;
  GameFolder& game =
      MakeGame(GameSetup{ToolEntry::kProgram, ToolEntry::kFolder});
  ASSERT_NE(Start(game), nullptr);
  ASSERT_FALSE(IsWindowEnabled(control(ControlId::kCommand2)));
  const std::wstring folder = (game.root() / L"distr").wstring();
  EXPECT_EQ(Speak(form_).description,
            L"Mapster32 cannot be used: mapster32.exe in " + folder +
                L" is a folder, not a program.");
  // The tooltips are made after the window's first paint.
  HWND tips = nullptr;
  ASSERT_TRUE(
      WaitUntil([&] { return (tips = ToolTipWindow(form_)) != nullptr; },
                std::chrono::seconds(20)))
      << "the window made no tooltip";
  EXPECT_EQ(ToolTipText(tips, form_, ControlWindowId(ControlId::kCommand2)),
            L"mapster32.exe in " + folder + L" is a folder, not a program");
  EXPECT_EQ(ToolTipText(tips, form_, ControlWindowId(ControlId::kCommand1)),
            L"");
}

// The player's pointer already rests where the disabled button comes up
// when the window opens, and does not move: the tooltip comes up all the
// same, though the launcher makes its tooltips only after the window's
// first paint, when the pointer's last move may already be over.
TEST_F(LauncherTest, ATooltipComesUpForAPointerRestingWhereItsButtonOpens) {
  GameFolder& game =
      MakeGame(GameSetup{ToolEntry::kProgram, ToolEntry::kAbsent});
  // A first run shows where the button lies on the screen.
  ASSERT_NE(Start(game), nullptr);
  RECT rect;
  GetWindowRect(control(ControlId::kCommand2), &rect);
  PostMessageW(form_, WM_SYSCOMMAND, SC_CLOSE, 0);
  ASSERT_EQ(launcher_->WaitForExit(), 0);
  const POINT rest = {(rect.left + rect.right) / 2,
                      (rect.top + rect.bottom) / 2};
  MovePointer(rest.x, rest.y);
  ASSERT_TRUE(WaitUntil([&] {
    POINT at;
    return GetCursorPos(&at) && at.x == rest.x && at.y == rest.y;
  }));

  ASSERT_NE(Start(game), nullptr);
  HWND editor = control(ControlId::kCommand2);
  GetWindowRect(editor, &rect);
  ASSERT_TRUE(PtInRect(&rect, rest)) << "the button opened elsewhere";
  HWND tips = nullptr;
  EXPECT_TRUE(WaitUntil(
      [&] {
        tips = ToolTipWindow(form_);
        return tips != nullptr && IsWindowVisible(tips);
      },
      std::chrono::seconds(20)))
      << "the tooltip never came up";
  POINT at;
  ASSERT_TRUE(GetCursorPos(&at));
  EXPECT_TRUE(at.x == rest.x && at.y == rest.y) << "the pointer moved";
  if (tips != nullptr) {
    EXPECT_EQ(WindowText(tips), L"mapster32.exe was not found in " +
                                    (game.root() / L"distr").wstring());
  }
}

}  // namespace
}  // namespace ashveil
