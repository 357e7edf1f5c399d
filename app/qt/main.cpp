/*
 * Brings up the toolkit, then the window, and runs the event loop; when a start failure was handed
 * over, it shows that in a message box instead and exits.
 */
#include <QApplication>

#include <cstdlib>
#include <optional>
#include <string>

#include "app/qt/accessible_application.h"
#include "app/qt/bundled_plugins.h"
#include "app/qt/controller_focus.h"
#include "app/qt/launcher_window.h"
#include "app/qt/start_up_preload.h"
#include "app/qt/toolkit_start_watch.h"

int main(int argc, char* argv[]) {
  ashveil::OpenStandardDescriptors();
  const std::optional<std::string> handed_over_failure =
      ashveil::HandedOverStartFailure();
  if (!handed_over_failure)
    ashveil::StartPreload(ashveil::PluginFilesBeforeStart());

  ashveil::FindBundledPlugins();
  ashveil::WatchToolkitStart(argv);
  QApplication application(argc, argv);
  ashveil::EndToolkitStartWatch();
  // The box is a widget, so it has to wait for the QApplication even though the failure was known
  // before.
  if (handed_over_failure) {
    ashveil::ShowRunTimeErrorBox(*handed_over_failure, nullptr);
    return EXIT_FAILURE;
  }
  // The desktop file's name: Wayland compositors take it as the window's
  // app id, and find the launcher's icon and name through it.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.ashveil.Launcher"));
  ashveil::InstallAccessibleRoles();

  ashveil::LauncherWindow window(
      ashveil::FormSeams(), ashveil::LauncherWindow::Showing::kBeforeControls);
  window.form().Load();
  ashveil::ConnectGameControllers(window);
  // The constructor has already shown the window, so this normally just puts the focus on the
  // first control.
  window.ShowCentred();
  return QApplication::exec();
}
