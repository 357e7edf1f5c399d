#ifndef ASHVEIL_APP_QT_LAUNCHER_WINDOW_H_
#define ASHVEIL_APP_QT_LAUNCHER_WINDOW_H_

#include <QImage>
#include <QWidget>

#include <array>
#include <string>

#include "app/form.h"
#include "app/launcher.h"
#include "app/tool_detection.h"

class QLineEdit;
class QPushButton;

namespace ashveil {

// The banner box: draws the banner at its top-left corner, one image pixel
// to one screen pixel, on the desktop's menu-text colour.
class BannerBox : public QWidget {
 public:
  explicit BannerBox(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage banner_;
};

// The launcher's window, realised with Qt Widgets from the form
// description. It owns its controls for the whole run.
class Form1 : public QWidget {
 public:
  explicit Form1(LauncherSeams seams = LauncherSeams());

  // The load event: enables the button of each tool the detection finds.
  void Load(const DetectionSeams& detection = DetectionSeams());

  // Shows the window centred on the screen, with the focus on the first
  // control of the tab order.
  void ShowCentred();

  // The window's one public operation; see Launcher::OpenSite.
  void OpenSite(std::string OpenURL);

  QWidget* control(ControlId id) const {
    return controls_[static_cast<int>(id)];
  }

 private:
  void CreateControl(const Control& control);
  // The event dispatch around every click handler: a run-time error
  // becomes the standard message box, then the end of the program.
  void Dispatch(Command command);

  Launcher launcher_;
  std::array<QWidget*, kControls.size()> controls_ = {};
  QLineEdit* parameter_line_ = nullptr;
};

}  // namespace ashveil

#endif  // ASHVEIL_APP_QT_LAUNCHER_WINDOW_H_
