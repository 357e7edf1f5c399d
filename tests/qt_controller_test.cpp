// The Linux window driven by a game controller: SDL's virtual controller,
// plugged in inside this process, goes through the launcher's own reader
// (SDL2 loaded at run time, on its thread) and the window's event loop.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <csignal>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/form.h"
#include "app/qt/controller_focus.h"
#include "app/qt/input_devices.h"
#include "app/qt/launcher_window.h"
#include "tests/named_cases.h"
#include "tests/recorder.h"
#include "web/links.h"

namespace ashveil {
namespace {

// A controller of SDL's making, with every button and axis of SDL's
// controller layout. Each change wakes the launcher's reader, as a real
// controller's device file would, and returns once the reader has read
// it: SDL's virtual controller passes on only the state it finds when it
// is read, so a press let go before that would never be seen.
class VirtualPad {
 public:
  explicit VirtualPad(ControllerFocus& controllers)
      : controllers_(controllers) {
    SDL_VirtualJoystickDesc description;
    SDL_zero(description);
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    description.naxes = SDL_CONTROLLER_AXIS_MAX;
    description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    description.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    description.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    description.name = "Ashveil test controller";
    const int index = SDL_JoystickAttachVirtualEx(&description);
    EXPECT_GE(index, 0) << SDL_GetError();
    joystick_ = SDL_JoystickOpen(index);
    EXPECT_NE(joystick_, nullptr) << SDL_GetError();
    id_ = SDL_JoystickInstanceID(joystick_);
    controllers_.Wake();
    // The reader has it once it has opened it as a game controller.
    EXPECT_TRUE(QTest::qWaitFor([&] {
      return SDL_GameControllerFromInstanceID(id_) != nullptr;
    })) << "the launcher did not open the controller";
  }
  ~VirtualPad() { Unplug(); }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  void Set(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
    WaitUntilRead([&] {
      return SDL_JoystickGetButton(joystick_, button) == (down ? 1 : 0);
    });
  }
  void Tap(SDL_GameControllerButton button) {
    Set(button, true);
    Set(button, false);
  }
  // The axis as the device gives it: a trigger rests at -32768.
  void Axis(SDL_GameControllerAxis axis, int value) {
    SDL_JoystickSetVirtualAxis(joystick_, axis, static_cast<Sint16>(value));
    WaitUntilRead(
        [&] { return SDL_JoystickGetAxis(joystick_, axis) == value; });
  }
  // Both axes of the left stick at once.
  void Stick(int x, int y) {
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX,
                               static_cast<Sint16>(x));
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY,
                               static_cast<Sint16>(y));
    WaitUntilRead([&] {
      return SDL_JoystickGetAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX) == x &&
             SDL_JoystickGetAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY) == y;
    });
  }

  void Unplug() {
    if (joystick_ == nullptr) return;
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
      if (SDL_JoystickGetDeviceInstanceID(index) == id_) {
        SDL_JoystickDetachVirtual(index);
      }
    }
    controllers_.Wake();
    EXPECT_TRUE(QTest::qWaitFor([&] {
      return SDL_GameControllerFromInstanceID(id_) == nullptr;
    })) << "the launcher did not let go of the controller";
  }

 private:
  // Only the launcher's reader updates SDL's state of the controller, as
  // it reads it: once the state shows the change, the reader has it.
  template <typename Condition>
  void WaitUntilRead(Condition read) {
    controllers_.Wake();
    EXPECT_TRUE(QTest::qWaitFor(read))
        << "the launcher's reader did not read the change";
  }

  ControllerFocus& controllers_;
  SDL_Joystick* joystick_ = nullptr;
  SDL_JoystickID id_ = -1;
};

std::string FocusName() {
  const QWidget* focus = QApplication::focusWidget();
  return focus == nullptr ? "nothing" : focus->objectName().toStdString();
}

QImage Shot(QWidget* widget) {
  return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

class ControllerTest : public testing::Test {
 protected:
  // Shows the window and waits until the reader has started SDL. No
  // controller is plugged into the machine the tests run on, so the
  // reader waits without SDL until it is asked to look, as the virtual
  // controller needs.
  void ShowAndActivate() {
    form_.ShowCentred();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
    ASSERT_TRUE(QTest::qWaitFor([&] { return controllers_->ReaderStarted(); }))
        << "the reader never started";
    controllers_->Wake();
    ASSERT_TRUE(QTest::qWaitFor([] {
      return SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0;
    })) << "the reader did not start SDL's controller support";
  }

  void EnableToolButtons() {
    form_.control(ControlId::kCommand1)->setEnabled(true);
    form_.control(ControlId::kCommand2)->setEnabled(true);
  }

  // Waits until the focus is on `name`; says where it is otherwise.
  testing::AssertionResult FocusReaches(const std::string& name) {
    if (QTest::qWaitFor([&] { return FocusName() == name; })) {
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "the focus is on " << FocusName() << ", not on " << name;
  }

  Recorder recorder_;
  const std::vector<std::string>& requests_ = recorder_.requests;
  LauncherWindow form_{recorder_.Seams()};
  ControllerFocus* controllers_ = ConnectGameControllers(form_);
};

TEST_F(ControllerTest, TheReaderStartsOnlyOnceTheWindowHasPainted) {
  struct FirstPaint : QObject {
    explicit FirstPaint(ControllerFocus* controllers)
        : controllers(controllers) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint && paints++ == 0) {
        reading_at_first_paint = controllers->ReaderStarted();
      }
      return false;
    }
    ControllerFocus* controllers;
    int paints = 0;
    bool reading_at_first_paint = true;
  } watch(controllers_);
  form_.installEventFilter(&watch);
  // Events flow before the window shows; nothing starts.
  QTest::qWait(50);
  EXPECT_FALSE(controllers_->ReaderStarted());
  ShowAndActivate();
  EXPECT_GT(watch.paints, 0);
  EXPECT_FALSE(watch.reading_at_first_paint);
  form_.removeEventFilter(&watch);
}

TEST_F(ControllerTest, SdlWaitsUntilThereIsAController) {
  form_.ShowCentred();
  ASSERT_TRUE(QTest::qWaitFor([&] { return controllers_->ReaderStarted(); }));
  // The reader is at work, and looks at the machine's input devices,
  // which hold no controller.
  QTest::qWait(100);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
  controllers_->Wake();
  EXPECT_TRUE(QTest::qWaitFor(
      [] { return SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0; }));
}

TEST_F(ControllerTest, SdlLeavesTheLaunchersSignalsAlone) {
  ShowAndActivate();
  // SDL would catch these to make quit events of them, and the launcher,
  // which reads none, would no longer end on them.
  for (const int signal : {SIGTERM, SIGINT}) {
    struct sigaction action = {};
    ASSERT_EQ(sigaction(signal, nullptr, &action), 0);
    EXPECT_EQ(action.sa_handler, SIG_DFL) << "signal " << signal;
  }
}

// One press of the route and where the focus is once it has been let go.
struct Hop {
  const char* how;
  std::string to;
};

TEST_F(ControllerTest, TheDpadAndTheStickWalkTheWindowAndSouthClicks) {
  EnableToolButtons();
  ShowAndActivate();
  ASSERT_EQ(FocusName(), "Picture1");
  VirtualPad pad(*controllers_);
  const auto press = [&](const std::string& how) {
    if (how.rfind("dpad ", 0) == 0) {
      const SDL_GameControllerButton button =
          how == "dpad up"     ? SDL_CONTROLLER_BUTTON_DPAD_UP
          : how == "dpad down" ? SDL_CONTROLLER_BUTTON_DPAD_DOWN
          : how == "dpad left" ? SDL_CONTROLLER_BUTTON_DPAD_LEFT
                               : SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
      pad.Tap(button);
      return;
    }
    // Well past the dead zone, and not straight: the larger axis counts.
    const int far = 26000;
    const int off = 9000;
    if (how == "stick up") pad.Stick(-off, -far);
    if (how == "stick down") pad.Stick(off, far);
    if (how == "stick left") pad.Stick(-far, off);
    if (how == "stick right") pad.Stick(far, -off);
    pad.Stick(0, 0);
  };
  const std::vector<Hop> route = {
      {"dpad down", "Text1"},      {"dpad down", "Command1"},
      {"stick right", "Command2"}, {"dpad down", "Command3"},
      {"stick left", "Command1"},  {"dpad left", "Command5"},
      {"stick down", "Command4"},  {"dpad right", "Command1"},
      {"dpad up", "Text1"},        {"stick up", "Picture1"},
      {"dpad up", "Picture1"},     {"dpad down", "Text1"},
  };
  for (const Hop& hop : route) {
    SCOPED_TRACE(hop.how);
    press(hop.how);
    ASSERT_TRUE(FocusReaches(hop.to));
  }
  // The focus came to the line as by Tab, with its text selected.
  auto* line = static_cast<QLineEdit*>(form_.control(ControlId::kText1));
  EXPECT_EQ(line->selectedText(), line->text());

  // A push inside the dead zone moves nothing: the next move starts from
  // Mapster32, not from Play Ashveil beside it.
  press("dpad down");
  press("stick right");
  ASSERT_TRUE(FocusReaches("Command2"));
  pad.Stick(-10000, 0);
  pad.Stick(0, 0);
  press("dpad down");
  ASSERT_TRUE(FocusReaches("Command3"));

  // South acts as Space: the press holds Exit down, the release clicks it.
  pad.Set(SDL_CONTROLLER_BUTTON_A, true);
  auto* exit_button =
      static_cast<QPushButton*>(form_.control(ControlId::kCommand3));
  ASSERT_TRUE(QTest::qWaitFor([&] { return exit_button->isDown(); }));
  EXPECT_TRUE(requests_.empty());
  pad.Set(SDL_CONTROLLER_BUTTON_A, false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !requests_.empty(); }));
  EXPECT_EQ(requests_, (std::vector<std::string>{"end"}));
}

TEST_F(ControllerTest,
       SouthOnTheBannerOrInTheLineAndEveryOtherButtonDoNothing) {
  ShowAndActivate();
  VirtualPad pad(*controllers_);
  auto* line = static_cast<QLineEdit*>(form_.control(ControlId::kText1));
  const QString text = line->text();
  pad.Tap(SDL_CONTROLLER_BUTTON_A);  // On the banner.
  pad.Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  ASSERT_TRUE(FocusReaches("Text1"));
  pad.Tap(SDL_CONTROLLER_BUTTON_A);  // In the line.
  pad.Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  ASSERT_TRUE(FocusReaches("Command5"));
  EXPECT_EQ(line->text(), text) << "a blank was typed into the line";
  // On My website, which a click would open: every button but the south
  // one, and the other stick and the triggers.
  for (const SDL_GameControllerButton button :
       {SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X,
        SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_BACK,
        SDL_CONTROLLER_BUTTON_GUIDE, SDL_CONTROLLER_BUTTON_START,
        SDL_CONTROLLER_BUTTON_LEFTSTICK, SDL_CONTROLLER_BUTTON_RIGHTSTICK,
        SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
        SDL_CONTROLLER_BUTTON_RIGHTSHOULDER}) {
    pad.Tap(button);
  }
  for (const SDL_GameControllerAxis axis :
       {SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY,
        SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT}) {
    const bool trigger = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ||
                         axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    pad.Axis(axis, 32767);
    pad.Axis(axis, trigger ? -32768 : 0);
  }
  // Readings arrive in order: once this move has, so have the others.
  pad.Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  ASSERT_TRUE(FocusReaches("Command4"));
  EXPECT_TRUE(requests_.empty());
  EXPECT_EQ(line->text(), text);
}

TEST_F(ControllerTest, HoldingADirectionKeepsMovingTheFocus) {
  EnableToolButtons();
  ShowAndActivate();
  VirtualPad pad(*controllers_);
  // Held from the banner: the line at once, Play Ashveil when it repeats.
  pad.Set(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  ASSERT_TRUE(FocusReaches("Text1"));
  ASSERT_TRUE(FocusReaches("Command1"));
  pad.Set(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
  pad.Tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  EXPECT_TRUE(FocusReaches("Command2"));
}

TEST_F(ControllerTest,
       AControllerPluggedOutMidPressClicksNothingAndANewOneWorks) {
  ShowAndActivate();
  {
    VirtualPad first(*controllers_);
    first.Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    first.Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_TRUE(FocusReaches("Command5"));
    first.Set(SDL_CONTROLLER_BUTTON_A, true);
    auto* website =
        static_cast<QPushButton*>(form_.control(ControlId::kCommand5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return website->isDown(); }));
  }  // Pulled out with the button held: it comes up, and clicks nothing.
  auto* website =
      static_cast<QPushButton*>(form_.control(ControlId::kCommand5));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !website->isDown(); }));
  VirtualPad second(*controllers_);
  second.Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  ASSERT_TRUE(FocusReaches("Command4"));
  EXPECT_TRUE(requests_.empty());
  second.Tap(SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !requests_.empty(); }));
  EXPECT_EQ(requests_, (std::vector<std::string>{
                           "shell[" + std::string(DonationAddress()) + "]"}));
}

TEST_F(ControllerTest,
       TheFocusMarkShowsFromTheFirstControllerInputAsAfterTheFirstKey) {
  EnableToolButtons();
  ShowAndActivate();
  QWidget* banner = form_.control(ControlId::kPicture1);
  ASSERT_EQ(FocusName(), "Picture1");
  const QImage unmarked_banner = Shot(banner);
  VirtualPad pad(*controllers_);
  // South on the banner moves nothing, clicks nothing, and shows the mark.
  pad.Tap(SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Shot(banner) != unmarked_banner; }))
      << "the banner shows no focus mark";
  const QImage marked_by_controller = Shot(banner);
  QTest::keyClick(banner, Qt::Key_Tab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  ASSERT_EQ(FocusName(), "Picture1");
  EXPECT_EQ(Shot(banner), marked_by_controller);

  // A button the controller brings the focus to looks as when Tab brings
  // it there.
  pad.Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  pad.Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  ASSERT_TRUE(FocusReaches("Command1"));
  pad.Tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  ASSERT_TRUE(FocusReaches("Command2"));
  QWidget* mapster = form_.control(ControlId::kCommand2);
  const QImage by_controller = Shot(mapster);
  QTest::keyClick(mapster, Qt::Key_Tab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  ASSERT_EQ(FocusName(), "Command2");
  EXPECT_EQ(Shot(mapster), by_controller);
}

TEST_F(ControllerTest, ReadingsCountOnlyWhileTheWindowIsActive) {
  ShowAndActivate();
  VirtualPad pad(*controllers_);
  QWidget other;
  other.resize(100, 100);
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  // Pressed and let go behind the other window, then held down as the
  // launcher comes back: none of it moves the focus or clicks.
  const int before = controllers_->Readings();
  pad.Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  pad.Set(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  pad.Set(SDL_CONTROLLER_BUTTON_A, true);
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return controllers_->Readings() == before + 4;
  })) << controllers_->Readings() - before
      << " readings arrived, not 4";
  form_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
  pad.Set(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
  pad.Set(SDL_CONTROLLER_BUTTON_A, false);
  // The next press, in front, is the first move.
  pad.Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  ASSERT_TRUE(FocusReaches("Text1"));
  pad.Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  ASSERT_TRUE(FocusReaches("Command5"));
  EXPECT_TRUE(requests_.empty());
}

// What the kernel says an input device has, and whether the reader takes
// it for a game controller and so loads SDL2 for it.
struct DeviceCase : NamedCase {
  std::vector<int> keys;
  bool controller;
};

class InputDevices : public testing::TestWithParam<DeviceCase> {};

TEST_P(InputDevices, OnlyGameControllersAndJoysticksCount) {
  InputKeys keys;
  for (const int key : GetParam().keys) keys.set(static_cast<std::size_t>(key));
  EXPECT_EQ(HasGameControllerButtons(keys), GetParam().controller);
}

INSTANTIATE_TEST_SUITE_P(
    Kernel, InputDevices,
    testing::Values(
        DeviceCase{"XboxController",
                   {BTN_SOUTH, BTN_EAST, BTN_NORTH, BTN_WEST, BTN_TL, BTN_TR,
                    BTN_SELECT, BTN_START, BTN_MODE, BTN_THUMBL, BTN_THUMBR},
                   true},
        DeviceCase{
            "FlightStick", {BTN_TRIGGER, BTN_THUMB, BTN_TOP, BTN_BASE}, true},
        DeviceCase{"DpadOfButtons",
                   {BTN_DPAD_UP, BTN_DPAD_DOWN, BTN_DPAD_LEFT, BTN_DPAD_RIGHT},
                   true},
        DeviceCase{"DancePad", {BTN_TRIGGER_HAPPY1, BTN_TRIGGER_HAPPY4}, true},
        DeviceCase{
            "Keyboard", {KEY_ESC, KEY_A, KEY_Z, KEY_ENTER, KEY_SPACE}, false},
        DeviceCase{"Mouse", {BTN_LEFT, BTN_RIGHT, BTN_MIDDLE}, false},
        DeviceCase{"Touchpad",
                   {BTN_LEFT, BTN_TOOL_FINGER, BTN_TOUCH, BTN_TOOL_DOUBLETAP},
                   false},
        DeviceCase{"Pen", {BTN_TOOL_PEN, BTN_STYLUS, BTN_TOUCH}, false},
        DeviceCase{"PowerButton", {KEY_POWER}, false},
        DeviceCase{"NoKeys", {}, false}),
    ByName());

}  // namespace
}  // namespace ashveil
