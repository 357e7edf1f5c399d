// The exe's parameter line: pasted and typed line breaks and NULs, and lines
// at and beyond the length Windows takes.
#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/actions.h"
#include "app/form.h"
#include "tests/named_cases.h"
#include "tests/windows/window_test_support.h"

namespace ashveil {
namespace {

using namespace testing_support;

// --- Line breaks, NULs and length in the parameter line
// -----------------------

enum class Entry { kPasted, kTyped };

// An aggregate with a base: in the braces of a case the name comes first, for NamedCase, then the
// values in the order of the fields here, so a field added or moved changes every case below.
struct OneLineCase : NamedCase {
  Entry entry;
  std::wstring text;
  std::wstring line;  // What the parameter line then holds.
};

using ParameterLine = CasesOf<LauncherTest, OneLineCase>;

TEST_P(ParameterLine, LineBreaksAndNulsBecomeBlanksAndNothingIsLost) {
  const OneLineCase& c = GetParam();
  GameFolder& game = MakeGame(GameSetup{});
  ASSERT_NE(Start(game), nullptr);
  SelectParameterLine();
  if (c.entry == Entry::kPasted) {
    SetClipboardText(c.text);
    SendKey('V', Modifier::kControl);
  } else {
    TypeText(c.text);
  }
  // The input is handled in another process on its own time, so the text is polled; the click
  // below must not come before the whole line is there.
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

// A CR LF pair gives one blank, while a lone CR or LF gives one each: "-a\nb\r\nc\rd\n\ne" becomes
// "-a b c d  e", with two blanks for the two LFs. The case with a NUL passes its length, 5,
// because a string built from the bare literal would end at the NUL.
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
    ByName());

// `length` must be at least 1, since the last character is overwritten. LongLine(10) builds "-w0
// -w1 -w2 ", cuts it to "-w0 -w1 -w" and returns "-w0 -w1 -Z".
std::wstring LongLine(std::size_t length) {
  // Words of different lengths, so that a line cut or shifted shows.
  std::wstring line;
  for (int word = 0; line.size() < length; ++word) {
    line += L"-w" + std::to_wstring(word) + L" ";
  }
  line.resize(length);
  // The Z occurs nowhere else, so it marks the true end, and the line never ends in a blank.
  line.back() = L'Z';
  return line;
}

// Replaces the whole text without going through keyboard or clipboard. A timeout is not reported,
// so callers read the text back before they rely on it.
void SetLine(HWND line, const std::wstring& text) {
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(line, WM_SETTEXT, 0,
                      reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG,
                      10000, &ignored);
}

TEST_F(LauncherTest,
       ALineTooLongForWindowsIsKeptWholeAndRefusedWithBothNumbers) {
  GameFolder& game = MakeGame(GameSetup{});
  ASSERT_NE(Start(game), nullptr);
  // With the 18 characters of "distr\eduke32.exe " this makes 40,018, which is 7,252 over 32,766:
  // the numbers the message below must give.
  const std::wstring line = LongLine(40000);
  HWND text = control(ControlId::kText1);
  // Pasted, all of it stays.
  SelectParameterLine();
  SetClipboardText(line);
  SendKey('V', Modifier::kControl);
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
  // 0xFFFF is the id of the static control that holds a message box's text.
  EXPECT_EQ(
      Utf8(WindowText(GetDlgItem(box, 0xFFFF))),
      "Could not start the game engine \"" +
          Utf8(game.tool(kGameEngine).wstring()) +
          "\": the command line is 40,018 characters long, and Windows takes at "
          "most 32,766.\n\nShorten the parameter line by 7,252 characters.");
  SendMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
  EXPECT_EQ(launcher_->WaitForExit(), 1);
  // Checked after the exit: no record means that no engine ran, not even with a shortened line.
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
