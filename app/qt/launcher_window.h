#ifndef ASHVEIL_APP_QT_LAUNCHER_WINDOW_H_
#define ASHVEIL_APP_QT_LAUNCHER_WINDOW_H_

#include <QImage>
#include <QWidget>

#include <array>
#include <string>

#include "app/form.h"
#include "app/form_controller.h"

class QLineEdit;
class QStyle;

namespace ashveil {

// The banner box: draws the banner at its top-left corner on the desktop's
// menu-text colour, and a focus mark when the keyboard has brought the
// focus to it. The banner fills 380 by 100 of the layout at every density:
// at 1 it is the bitmap, one image pixel to one screen pixel; on a denser
// screen it is the render of the banner drawn for it (see app/banner.h).
class BannerBox : public QWidget {
 public:
  explicit BannerBox(QWidget* parent);

  // Shows the focus mark while the box has the focus, as when the
  // keyboard brought it there.
  void ShowFocusMark();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // The banner for a screen of `ratio` real pixels per layout pixel.
  QImage Picture(qreal ratio) const;

  QImage banner_;
  // What the last paint drew, kept until the box moves to a screen of
  // another density: a render is read and scaled only when one needs it.
  QImage picture_;
  bool keyboard_focus_ = false;
};

// The launcher's window, realised with Qt Widgets from the form
// description. It owns its controls for the whole run and hands every
// click to the portable Form1, which decides what happens.
class LauncherWindow : public QWidget, public FormView {
 public:
  explicit LauncherWindow(FormSeams seams = FormSeams());

  Form1& form() { return form_; }

  // Shows the window centred on the screen, with the focus on the first
  // control of the tab order.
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

  Form1 form_;
  // The desktop's style with the launcher's focus mark, for the buttons
  // and the parameter line; the window owns it.
  QStyle* focus_style_ = nullptr;
  std::array<QWidget*, kControls.size()> controls_ = {};
  QLineEdit* parameter_line_ = nullptr;
};

// Makes screen readers see the banner as an image and the window as a
// frame, where Qt would call both a plain "filler", and name the
// application "Ashveil Launcher", where Qt would name it by its file. Call
// once, before the window is made.
void InstallAccessibleRoles();

// The message box of a run-time error, titled like the window: the
// window's own (ShowRunTimeError) over it, and, with no parent, the one
// that a start whose toolkit failed shows (see app/qt/start_up.h).
void ShowRunTimeErrorBox(const std::string& text, QWidget* parent);

}  // namespace ashveil

#endif  // ASHVEIL_APP_QT_LAUNCHER_WINDOW_H_
