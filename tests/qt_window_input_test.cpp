// What keys, clicks and pastes do in the Linux window, built offscreen and
// driven through its real widgets, and what its load event finds in real
// game folders. The fixture is in qt_window_fixture.h.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cctype>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "app/focus_navigation.h"
#include "app/form.h"
#include "tests/detection_cases.h"
#include "tests/named_cases.h"
#include "tests/qt_window_fixture.h"
#include "web/links.h"

namespace ashveil {
namespace {

std::string Opened(std::string_view address) {
  return "shell[" + std::string(address) + "]";
}

struct KeyCase : NamedCase {
  ControlId focus;
  Qt::Key key;
  std::vector<std::string> requests;
};

using WindowKeys = CasesOf<WindowTest, KeyCase>;

// The recorder ends nothing, so the window stays open after every
// key: one that closed it by itself (as a dialog does on Escape) would
// leave the player without a launcher and the tool unstarted.
TEST_P(WindowKeys, KeysClickOnlyTheFocusedButton) {
  const KeyCase& c = GetParam();
  Button(ControlId::kCommand1)->setEnabled(true);
  Button(ControlId::kCommand2)->setEnabled(true);
  ShowAndActivate();
  form_.control(c.focus)->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), form_.control(c.focus));
  QTest::keyClick(form_.control(c.focus), c.key);
  std::vector<std::string> expected = c.requests;
  for (std::string& e : expected) {
    if (e == "donate") e = Opened(DonationAddress());
  }
  EXPECT_EQ(requests_, expected);
  EXPECT_TRUE(form_.isVisible());
}

const std::string kPlayDefault =
    "start /games/ashveil/distr/eduke32.exe [distr\\eduke32.exe -game_dir "
    "Data -grp Ashveil.grp -cfg Data\\ashv.cfg ] in /games/ashveil style 1";

// Escape on each control that takes the focus, named after the control:
// the window is no dialog, and no key of it cancels anything.
std::vector<KeyCase> EscapeOnEveryControl() {
  std::vector<KeyCase> cases;
  for (const Control& control : kControls) {
    if (!TakesFocus(control)) continue;
    cases.push_back(
        KeyCase{"EscapeOn" + std::string(control.name) + "DoesNothing",
                control.id,
                Qt::Key_Escape,
                {}});
  }
  return cases;
}

std::vector<KeyCase> KeyCases() {
  std::vector<KeyCase> cases = {
      KeyCase{"EnterOnPlayStartsTheEngine",
              ControlId::kCommand1,
              Qt::Key_Return,
              {kPlayDefault, "end"}},
      KeyCase{"SpaceOnPlayStartsTheEngine",
              ControlId::kCommand1,
              Qt::Key_Space,
              {kPlayDefault, "end"}},
      KeyCase{"KeypadEnterOnDonateOpensThePage",
              ControlId::kCommand4,
              Qt::Key_Enter,
              {"donate"}},
      KeyCase{"EnterOnExitEnds", ControlId::kCommand3, Qt::Key_Return, {"end"}},
      KeyCase{
          "EnterInTheLineClicksNothing", ControlId::kText1, Qt::Key_Return, {}},
      KeyCase{"EnterOnTheBannerClicksNothing",
              ControlId::kPicture1,
              Qt::Key_Return,
              {}},
      KeyCase{"SpaceOnTheBannerClicksNothing",
              ControlId::kPicture1,
              Qt::Key_Space,
              {}},
  };
  for (const KeyCase& escape : EscapeOnEveryControl()) cases.push_back(escape);
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Keyboard, WindowKeys, testing::ValuesIn(KeyCases()),
                         ByName());

// A click on a tool button after the line was edited, by typing over it or
// by pasting over it: the tool gets the line as it is at that moment, a
// pasted line break as a blank.
struct EditCase : NamedCase {
  ControlId tool;
  const char* typed;   // Typed over the whole line, or
  const char* pasted;  // pasted over it: the other one is null.
  std::string started;
};

using WindowEdits = CasesOf<WindowTest, EditCase>;

TEST_P(WindowEdits, AClickStartsTheToolWithTheLineAsItIsThen) {
  const EditCase& c = GetParam();
  ShowWithTheLineSelected(c.tool);
  if (c.typed != nullptr) {
    QTest::keyClicks(Line(), c.typed);
  } else {
    QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
    QTest::keyClick(Line(), Qt::Key_V, Qt::ControlModifier);
  }
  QTest::mouseClick(Button(c.tool), Qt::LeftButton);
  EXPECT_EQ(requests_, (std::vector<std::string>{c.started, "end"}));
}

INSTANTIATE_TEST_SUITE_P(
    Edits, WindowEdits,
    testing::Values(
        EditCase{"AClickUsesTheLineAsEditedAtThatMoment", ControlId::kCommand2,
                 "  -map \"a b.map\" & | x ", nullptr,
                 "start /games/ashveil/distr/mapster32.exe "
                 "[distr\\mapster32.exe   -map \"a b.map\" & | x ] in "
                 "/games/ashveil style 1"},
        EditCase{"APastedLineReachesTheEngineWithABlankForItsBreak",
                 ControlId::kCommand1, nullptr,
                 "-game_dir Data -cfg Data\\ashv.cfg\r\n",
                 "start /games/ashveil/distr/eduke32.exe "
                 "[distr\\eduke32.exe -game_dir Data -cfg "
                 "Data\\ashv.cfg ] in /games/ashveil style 1"}),
    ByName());

// A paste into the parameter line: the line and the cursor before, what
// the clipboard holds, the line and the cursor after.
struct PasteCase : NamedCase {
  std::string line;
  int cursor;
  std::string pasted;  // UTF-8; may hold NULs.
  std::string kept;
  int cursor_after;  // In UTF-16 code units, as QLineEdit counts.
};

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

using WindowPaste = CasesOf<WindowTest, PasteCase>;

TEST_P(WindowPaste, EachLineBreakAndNulBecomesOneBlankAndNothingIsLost) {
  const PasteCase& c = GetParam();
  ShowAndActivate();
  Line()->setFocus();
  Line()->setText(FromUtf8(c.line));
  Line()->setCursorPosition(c.cursor);
  QGuiApplication::clipboard()->setText(FromUtf8(c.pasted));
  ASSERT_EQ(QGuiApplication::clipboard()->text(), FromUtf8(c.pasted));
  QTest::keyClick(Line(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Line()->text().toStdString(), c.kept);
  EXPECT_EQ(Line()->cursorPosition(), c.cursor_after);
  // Typing goes on behind the pasted text and is kept as typed.
  QTest::keyClicks(Line(), "-x \"y\"");
  QString typed = FromUtf8(c.kept);
  typed.insert(c.cursor_after, QStringLiteral("-x \"y\""));
  EXPECT_EQ(Line()->text().toStdString(), typed.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Clipboard, WindowPaste,
    testing::Values(
        PasteCase{"LineFeedAtTheEndOfACopiedLine", "-cfg ", 5,
                  "Data\\ashv.cfg\n", "-cfg Data\\ashv.cfg ", 19},
        PasteCase{"CrLfIsOneBlank", "ab", 1, "x\r\ny", "ax yb", 4},
        PasteCase{"CarriageReturnAlone", "", 0, "-a\r-b\r", "-a -b ", 6},
        PasteCase{"NulKeepsWhatFollowsIt", "", 0, std::string("-a b\0c d", 8),
                  "-a b c d", 8},
        PasteCase{"EveryBreakOfARunCounts", "", 0, "a\n\r\nb\r\r", "a  b  ", 6},
        PasteCase{"SeveralLinesBecomeOne", "-grp Ashveil.grp", 0,
                  "-game_dir Data\r\n-cfg Data\\ashv.cfg\r\n",
                  "-game_dir Data -cfg Data\\ashv.cfg -grp Ashveil.grp", 34},
        PasteCase{"NonAsciiBeforeABreakKeepsTheCursorBehindThePaste", "", 0,
                  "\xc3\xa9t\xc3\xa9\n\xf0\x9f\x94\xa5\n",
                  "\xc3\xa9t\xc3\xa9 \xf0\x9f\x94\xa5 ", 7},
        PasteCase{"TextWithoutBreaksIsPastedAsItIs", "-x", 2, " \t\"a b\" \\\\",
                  "-x \t\"a b\" \\\\", 12}),
    ByName());

// The message box a click opens, as the player sees it. The box runs its
// own event loop until it is answered, so a timer inside that loop reads
// it and answers with Enter, as a player would.
struct MessageBoxReader {
  MessageBoxReader() {
    QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      ++shown;
      title = box->windowTitle().toStdString();
      // The box breaks its lines within one paragraph; read as written.
      text = box->text()
                 .replace(QChar(QChar::LineSeparator), QLatin1Char('\n'))
                 .toStdString();
      plain_text = box->textFormat() == Qt::PlainText;
      icon = box->icon();
      QTest::keyClick(box, Qt::Key_Return);
    });
    timer.start(10);
  }

  QTimer timer;
  int shown = 0;
  std::string title;
  std::string text;
  bool plain_text = false;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

TEST_F(WindowPaste, ALineOfAnyLengthIsKeptAndTheClickSaysItIsTooLong) {
  ShowWithTheLineSelected(ControlId::kCommand1);
  QGuiApplication::clipboard()->setText(QString(40000, QLatin1Char('x')));
  QTest::keyClick(Line(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Line()->text().size(), 40000);
  MessageBoxReader reader;
  QTest::mouseClick(Button(ControlId::kCommand1), Qt::LeftButton);
  EXPECT_EQ(reader.shown, 1);
  EXPECT_EQ(reader.title, "Ashveil Launcher");
  EXPECT_EQ(reader.icon, QMessageBox::Critical);
  // Shown as it is: a path's "<" or "&" is no markup.
  EXPECT_TRUE(reader.plain_text);
  // 18 characters of prefix and 40,000 of line.
  EXPECT_EQ(
      reader.text,
      "Could not start the game engine \"/games/ashveil/distr/eduke32.exe\": "
      "the command line is 40,018 characters long, and Windows takes at most "
      "32,766.\n\nShorten the parameter line by 7,252 characters.");
  EXPECT_EQ(requests_, (std::vector<std::string>{"end after error"}));
}

TEST_F(WindowTest, DisabledToolButtonsDeliverNoClick) {
  form_.form().Load();
  ShowAndActivate();
  QTest::mouseClick(Button(ControlId::kCommand1), Qt::LeftButton);
  QTest::mouseClick(Button(ControlId::kCommand2), Qt::LeftButton);
  EXPECT_TRUE(requests_.empty());
}

TEST_F(WindowTest, LinkButtonsAskTheShellEveryTimeAndTheWindowStays) {
  ShowAndActivate();
  QTest::mouseClick(Button(ControlId::kCommand5), Qt::LeftButton);
  QTest::mouseClick(Button(ControlId::kCommand5), Qt::LeftButton);
  QTest::mouseClick(Button(ControlId::kCommand4), Qt::LeftButton);
  const std::string website = Opened(WebsiteAddress());
  const std::string donate = Opened(DonationAddress());
  EXPECT_EQ(requests_, (std::vector<std::string>{website, website, donate}));
  EXPECT_TRUE(form_.isVisible());
  EXPECT_TRUE(Button(ControlId::kCommand4)->isEnabled());
  EXPECT_TRUE(Button(ControlId::kCommand5)->isEnabled());
}

// Detection over real folders, through the window's load event.
using WindowDetection = CasesOf<WindowTest, DetectionCase>;

// Puts `entry` at distr/`name` under `root`; true when it could.
bool Place(const std::string& root, const std::string& name, ToolEntry entry) {
  const std::string path = root + "/distr/" + name;
  switch (entry) {
    case ToolEntry::kAbsent:
      return true;
    case ToolEntry::kProgram:
      return static_cast<bool>(std::ofstream(path) << "x");
    case ToolEntry::kFolder:
      return mkdir(path.c_str(), 0755) == 0;
    case ToolEntry::kLinkLoop:
      return symlink(path.c_str(), path.c_str()) == 0;
    case ToolEntry::kBrokenLink:
      return symlink(("old/" + name).c_str(), path.c_str()) == 0;
    case ToolEntry::kOtherCase: {
      std::string upper = name;
      for (char& c : upper) c = static_cast<char>(std::toupper(c));
      return static_cast<bool>(std::ofstream(root + "/distr/" + upper) << "x");
    }
    case ToolEntry::kDecoy:
    case ToolEntry::kWindowsProgram:
      break;
  }
  return false;
}

TEST_P(WindowDetection, LoadEnablesTheButtonsOfWhatItFinds) {
  const DetectionCase& c = GetParam();
  QTemporaryDir game;
  ASSERT_TRUE(game.isValid());
  const std::string root = game.path().toStdString();
  ASSERT_EQ(mkdir((root + "/distr").c_str(), 0755), 0);
  ASSERT_TRUE(Place(root, "eduke32.exe", c.engine));
  ASSERT_TRUE(Place(root, "mapster32.exe", c.editor));
  Recorder recorder;
  recorder.folder = root;
  LauncherWindow window(recorder.Seams());
  window.form().Load();
  const auto state = [&](ControlId id) {
    return window.control(id)->isEnabled() ? Button::kEnabled
                                           : Button::kDisabled;
  };
  EXPECT_EQ(state(ControlId::kCommand1), c.play);
  EXPECT_EQ(state(ControlId::kCommand2), c.mapster);
  // A button left off says what it looked for and where, in full, and
  // what lies there instead; one that is on says nothing.
  const auto tip = [&](ControlId id) {
    return window.control(id)->toolTip().toStdString();
  };
  EXPECT_EQ(tip(ControlId::kCommand2), TipIn(c.mapster_tip, root + "/distr"));
  EXPECT_EQ(tip(ControlId::kCommand1), TipIn(c.play_tip, root + "/distr"));
  // The other buttons are always there for the player.
  for (ControlId id :
       {ControlId::kCommand3, ControlId::kCommand4, ControlId::kCommand5}) {
    EXPECT_EQ(state(id), Button::kEnabled);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Folders, WindowDetection,
    testing::ValuesIn(DetectionCases(LinuxDetectionCases())), ByName());

}  // namespace
}  // namespace ashveil
