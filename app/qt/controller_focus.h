#ifndef ASHVEIL_APP_QT_CONTROLLER_FOCUS_H_
#define ASHVEIL_APP_QT_CONTROLLER_FOCUS_H_

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>

#include "app/game_controller.h"

namespace ashveil {

class LauncherWindow;
class SdlControllerReader;

// Brings the game controllers to the window: once the window has painted
// for the first time it starts the reader (SDL2, on a thread of its own),
// takes each reading on the window's thread through the event loop, and
// moves the focus and presses Space as the portable ControllerNavigator
// says. Readings count only while the window is the active one. The
// window owns it.
class ControllerFocus : public QObject {
 public:
  explicit ControllerFocus(LauncherWindow& window);
  ~ControllerFocus() override;

  // Whether the reader has been started (after the first paint).
  bool ReaderStarted() const { return reader_ != nullptr; }
  // See SdlControllerReader::Wake.
  void Wake();
  // How many readings have reached the window. Nothing else shows that a
  // reading which changes nothing has arrived; the tests wait on it.
  int Readings() const { return readings_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void StartReading();
  // A reading of the reader, on the window's thread.
  void OnReading(const ControllerButtons& buttons, bool start_from_held);
  void Repeat();
  void PerformStep(const ControllerStep& step);
  void Move(Direction direction);
  // Sends the focused button the start or the end of a Space press.
  void Space(bool press);
  // Lets the focused button up without a click: the press was cut short.
  void ReleaseWithoutClick();
  void ScheduleRepeat();
  std::chrono::milliseconds Now() const;

  LauncherWindow& window_;
  ControllerNavigator navigator_;
  // The last reading.
  ControllerButtons buttons_;
  QTimer repeat_;
  QElapsedTimer clock_;
  bool painted_ = false;
  int readings_ = 0;
  std::unique_ptr<SdlControllerReader> reader_;
};

// Gives `window` its controller support; call before the window is shown.
// The object returned belongs to the window.
ControllerFocus* ConnectGameControllers(LauncherWindow& window);

}  // namespace ashveil

#endif  // ASHVEIL_APP_QT_CONTROLLER_FOCUS_H_
