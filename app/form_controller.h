#ifndef ASHVEIL_APP_FORM_CONTROLLER_H_
#define ASHVEIL_APP_FORM_CONTROLLER_H_

#include <exception>
#include <functional>
#include <string>

#include "app/actions.h"
#include "app/form.h"
#include "app/program_end.h"
#include "app/tool_detection.h"
#include "launch/start_process.h"
#include "launch/tool_command.h"
#include "web/open_site.h"

namespace ashveil {

// What the window's behaviour needs of a toolkit. Each front end (Qt on
// Linux, Win32 on Windows) realises the form's controls and implements
// these calls; everything a control does lives in Form1 below.
class FormView {
 public:
  virtual ~FormView() = default;

  // Makes the control usable. Only the load event calls it, once, for each
  // tool found; nothing disables a control again.
  virtual void Enable(ControlId id) = 0;
  // A short text the control shows when the pointer rests on it; screen
  // readers speak it as the control's description.
  virtual void SetToolTip(ControlId id, const std::string& text) = 0;
  // What a screen reader says of the window when it opens, after its
  // title: which buttons cannot be used and why. A disabled button takes
  // no focus, so its tooltip alone would never reach a player who does not
  // use a mouse.
  virtual void SetDescription(const std::string& text) = 0;
  // The current text of the parameter line, as the player sees it.
  virtual std::string ParameterLine() const = 0;
  // The platform's standard message box for a run-time error, titled
  // "Ashveil Launcher", over the window if there is one. Returns once the
  // player has dismissed it.
  virtual void ShowRunTimeError(const std::string& text) = 0;
};

// The places where the window's behaviour reaches the system. The
// defaults are the real ones; tests put in callables bound to a recorder of
// their own (tests/recorder.h).
struct FormSeams {
  DetectionSeams detection;
  std::function<void(const ToolCommand& command)> start_process = StartProcess;
  std::function<void(ExitStatus status)> end_program = EndProgram;
  ShellBinder bind_shell = BindShellExecute;
};

// The launcher's window, free of any toolkit: the load event, the click
// handlers of the action table, the one public operation OpenSite, and the
// run-time error path (the message, then the end). Front ends forward
// "control clicked" to Click and do nothing else of their own.
class Form1 {
 public:
  explicit Form1(FormView& view, FormSeams seams = FormSeams());

  // The load event: enables the button of each tool found beside the
  // launcher; a button left disabled says in its tooltip which file it
  // looked for, in which folder, and what lies there instead (nothing, a
  // folder, a link to a file that is not there), and the window's
  // description says the same of every such button.
  void Load();

  // The click handler of `control`, if the action table has one. A
  // run-time error it raises is shown and ends the launcher; no exception
  // leaves, so none can cross a toolkit's event loop.
  void Click(ControlId control);

  // The window's one public operation: opens `OpenURL` in the default
  // browser. The link buttons call it with their address.
  void OpenSite(std::string OpenURL);

  // Runs `step` (creating the window, say) under the same rule as a click
  // handler: a run-time error becomes the message, then the end.
  void Guarded(const std::function<void()>& step);

 private:
  void Run(const Action& action);
  void LaunchTool(const Tool& tool);

  FormView& view_;
  FormSeams seams_;
  SiteOpener site_opener_;
};

// The text of the message box for the exception being handled.
std::string RunTimeErrorText(const std::exception_ptr& error);

}  // namespace ashveil

#endif  // ASHVEIL_APP_FORM_CONTROLLER_H_
