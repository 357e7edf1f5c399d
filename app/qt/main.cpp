#include <QApplication>

#include <cstdlib>
#include <optional>
#include <string>

#include "app/qt/accessible_application.h"
#include "app/qt/bundled_plugins.h"
#include "app/qt/controller_focus.h"
#include "app/qt/launcher_window.h"
#include "app/qt/start_up.h"
#include "app/qt/warm_up.h"

int main(int argc, char* argv[]) {
  ashveil::OpenStandardDescriptors();
  const std::optional<std::string> earlier_failure = ashveil::EarlierStartFailure();
  if (!earlier_failure) ashveil::StartWarmUp();

  ashveil::FindBundledPlugins();
  ashveil::WatchToolkitStart(argv);
  QApplication application(argc, argv);
  ashveil::StartedToolkit();
  if (earlier_failure) {
    ashveil::ShowRunTimeErrorBox(*earlier_failure, nullptr);
    return EXIT_FAILURE;
  }
  // The desktop file's name: Wayland compositors take it as the window's
  // app id, and find the launcher's icon and name through it.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.ashveil.Launcher"));
  ashveil::InstallAccessibleRoles();

  ashveil::LauncherWindow window;
  window.form().Load();
  ashveil::ConnectGameControllers(window);
  window.ShowCentred();
  return QApplication::exec();
}
