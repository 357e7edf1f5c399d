// The yardstick for the launcher's start-up: the least a Qt 6 Widgets
// program can show. One fixed-size window with one push button, the
// launcher's window flags and size, its own QApplication, nothing else.
// It is the toolkit's floor; reference/fair_qt.cpp adds the kinds of
// control the launcher has.
#include <QApplication>
#include <QPushButton>
#include <QWidget>

#include "app/form.h"
#include "bench/reference/launcher_frame.h"

int main(int argc, char* argv[]) {
  using ashveil::reference::ToQt;
  QApplication application(argc, argv);

  QWidget window;
  ashveil::reference::FrameLikeTheLauncher(window,
                                           QStringLiteral("Minimal Qt window"));

  QPushButton button(QStringLiteral("Play Ashveil"), &window);
  button.setGeometry(
      ToQt(ashveil::GetControl(ashveil::ControlId::kCommand1).rect));

  window.show();
  return QApplication::exec();
}
