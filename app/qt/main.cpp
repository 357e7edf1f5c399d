#include <QApplication>

#include "app/qt/launcher_window.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  // The desktop file name lets Wayland compositors find the launcher's icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("ashveil-launcher"));

  ashveil::Form1 form;
  form.Load();
  form.ShowCentred();
  return QApplication::exec();
}
