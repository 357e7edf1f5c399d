#ifndef ASHVEIL_APP_LAUNCHER_H_
#define ASHVEIL_APP_LAUNCHER_H_

#include <functional>
#include <optional>
#include <string>

#include "app/form.h"
#include "app/program_end.h"
#include "launch/launch_tool.h"
#include "launch/process_launch.h"
#include "web/open_site.h"

namespace ashveil {

// The places where a click reaches the system. The defaults are the real
// ones; tests replace them with recorders.
struct LauncherSeams {
  ProcessStarter start_process = StartProcess;
  ProgramEnder end_program = EndProgram;
  ShellBinder bind_shell = BindShellExecute;
};

// What the window does, free of any toolkit: each front end realises the
// form and hands every button click to Click.
class Launcher {
 public:
  explicit Launcher(LauncherSeams seams = LauncherSeams());

  // Runs the click handler of `command`. `parameter_line` reads the
  // current text of the parameter line; it is asked only by the tool
  // buttons, at the moment of the click. Throws RuntimeError when the
  // handler cannot do its job; the front end's dispatch turns that into
  // the message box and the end.
  void Click(Command command,
             const std::function<std::string()>& parameter_line);

  // The window's one public operation: opens `OpenURL` in the default
  // browser. The link buttons call it with their address.
  void OpenSite(std::string OpenURL);

 private:
  LauncherSeams seams_;
  SiteOpener site_opener_;
};

// Runs one click handler for the front end's event dispatch. Returns
// nothing when the handler completed, or the text of the message box when
// it failed; the caller then shows it, titled kForm1.title, and ends the
// program with EndProgramAfterError. No exception leaves this function, so
// none can cross a toolkit's event loop.
std::optional<std::string> RunClickHandler(
    const std::function<void()>& handler) noexcept;

}  // namespace ashveil

#endif  // ASHVEIL_APP_LAUNCHER_H_
