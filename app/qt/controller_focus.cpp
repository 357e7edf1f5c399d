#include "app/qt/controller_focus.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>
#include <optional>

#include "app/focus_navigation.h"
#include "app/qt/launcher_window.h"
#include "app/qt/sdl_controller_reader.h"

namespace ashveil {

ControllerFocus::ControllerFocus(LauncherWindow& window)
    : QObject(&window), window_(window) {
  clock_.start();
  repeat_.setSingleShot(true);
  connect(&repeat_, &QTimer::timeout, this, [this] { Repeat(); });
  window_.installEventFilter(this);
}

ControllerFocus::~ControllerFocus() {
  // The thread ends before anything it reports to goes.
  reader_.reset();
}

void ControllerFocus::Wake() {
  if (reader_ != nullptr) reader_->Wake();
}

bool ControllerFocus::eventFilter(QObject* watched, QEvent* event) {
  // The first frame waits for none of this: the reader starts once the
  // event loop is through with the first paint.
  if (watched == &window_ && event->type() == QEvent::Paint && !painted_) {
    painted_ = true;
    window_.removeEventFilter(this);
    QMetaObject::invokeMethod(
        this, [this] { StartReading(); }, Qt::QueuedConnection);
  }
  return false;
}

void ControllerFocus::StartReading() {
  reader_ = std::make_unique<SdlControllerReader>(
      [this](const ControllerButtons& buttons, bool start_from_held) {
        // On the reader's thread: the reading crosses to the window's
        // thread as an event, and waits there for its turn.
        QMetaObject::invokeMethod(
            this,
            [this, buttons, start_from_held] {
              OnReading(buttons, start_from_held);
            },
            Qt::QueuedConnection);
      });
}

void ControllerFocus::OnReading(const ControllerButtons& buttons,
                                bool start_from_held) {
  ++readings_;
  buttons_ = buttons;
  // Behind another window the controller belongs to that window; back in
  // front, what was held meanwhile does nothing.
  if (start_from_held || !window_.isActiveWindow()) {
    if (navigator_.StartFromHeldButtons(buttons)) ReleaseWithoutClick();
    repeat_.stop();
    return;
  }
  PerformStep(navigator_.Update(buttons, Now()));
  ScheduleRepeat();
}

void ControllerFocus::Repeat() {
  if (!window_.isActiveWindow()) return;
  PerformStep(navigator_.Update(buttons_, Now()));
  ScheduleRepeat();
}

void ControllerFocus::ScheduleRepeat() {
  const std::optional<std::chrono::milliseconds> due = navigator_.NextRepeat();
  if (!due) {
    repeat_.stop();
    return;
  }
  repeat_.start(
      std::max<std::chrono::milliseconds::rep>(0, (*due - Now()).count()));
}

void ControllerFocus::PerformStep(const ControllerStep& step) {
  if (step.input) window_.ShowFocusMarks();
  if (step.south_released) Space(false);
  if (step.move) Move(*step.move);
  if (step.south_pressed) Space(true);
}

void ControllerFocus::Move(Direction direction) {
  const QWidget* focus = QApplication::focusWidget();
  std::optional<ControlId> from;
  EnabledControls enabled = {};
  for (const Control& control : kControls) {
    const QWidget* widget = window_.control(control.id);
    enabled[static_cast<std::size_t>(control.id)] = widget->isEnabled();
    if (widget == focus) from = control.id;
  }
  if (!from) return;
  const ControlId to = FocusInDirection(*from, direction, enabled);
  // The focus arrives as by Tab: the line's text is selected, the banner
  // shows its mark.
  if (to != *from) window_.control(to)->setFocus(Qt::TabFocusReason);
}

void ControllerFocus::Space(bool press) {
  auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
  // Space on the banner or in the line would do nothing, or type a blank.
  if (button == nullptr || !window_.isAncestorOf(button)) return;
  QKeyEvent key(press ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Space,
                Qt::NoModifier, QStringLiteral(" "));
  QCoreApplication::sendEvent(button, &key);
}

void ControllerFocus::ReleaseWithoutClick() {
  if (auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget())) {
    if (window_.isAncestorOf(button)) button->setDown(false);
  }
}

std::chrono::milliseconds ControllerFocus::Now() const {
  return std::chrono::milliseconds(clock_.elapsed());
}

ControllerFocus* ConnectGameControllers(LauncherWindow& window) {
  return new ControllerFocus(window);
}

}  // namespace ashveil
