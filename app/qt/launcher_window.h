#ifndef ASHVEIL_APP_QT_LAUNCHER_WINDOW_H_
#define ASHVEIL_APP_QT_LAUNCHER_WINDOW_H_

#include <QWidget>

#include <array>
#include <string>

#include "app/form.h"
#include "app/form_controller.h"

class QLineEdit;
class QStyle;

namespace ashveil {

// The launcher's window, realised with Qt Widgets from the form
// description. It owns its controls for the whole run and hands every
// click to the portable Form1, which decides what happens.
class LauncherWindow : public QWidget, public FormView {
 public:
  // When the window goes on the screen. kByShowCentred: hidden until
  // ShowCentred. kBeforeControls: the constructor asks for it, centred,
  // before it builds the controls, so that the window manager frames and
  // maps the window while the launcher lays out its texts. Nothing is drawn
  // before the event loop runs, by which time every control is there.
  enum class Showing { kByShowCentred, kBeforeControls };

  explicit LauncherWindow(FormSeams seams = FormSeams(),
                          Showing showing = Showing::kByShowCentred);

  Form1& form() { return form_; }

  // Shows the window centred on the screen, if it is not shown yet, with
  // the focus on the first control of the tab order.
  void ShowCentred();

  QWidget* control(ControlId id) const {
    return controls_[static_cast<int>(id)];
  }

  // Shows where the focus is from now on, as the first key does: a game
  // controller's first press calls it.
  void ShowFocusMarks();

  // FormView:
  void Enable(ControlId id) override;
  void SetToolTip(ControlId id, const std::string& text) override;
  void SetDescription(const std::string& text) override;
  std::string ParameterLine() const override;
  void ShowRunTimeError(const std::string& text) override;

 private:
  void CreateControl(const Control& control);
  void MapCentred();

  Form1 form_;
  // The desktop's style with the launcher's focus mark, for the buttons
  // and the parameter line; the window owns it.
  QStyle* focus_style_ = nullptr;
  std::array<QWidget*, kControls.size()> controls_ = {};
  QLineEdit* parameter_line_ = nullptr;
};

// The message box of a run-time error, titled like the window: the
// window's own (ShowRunTimeError) over it, and, with no parent, the one
// that a start whose toolkit failed shows (see
// app/qt/toolkit_start_watch.h).
void ShowRunTimeErrorBox(const std::string& text, QWidget* parent);

}  // namespace ashveil

#endif  // ASHVEIL_APP_QT_LAUNCHER_WINDOW_H_
