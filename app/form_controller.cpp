#include "app/form_controller.h"

#include <exception>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "base/runtime_error.h"

namespace ashveil {

Form1::Form1(FormView& view, FormSeams seams)
    : view_(view),
      seams_(std::move(seams)),
      site_opener_(seams_.bind_shell) {}

void Form1::Load() {
  for (const Action& action : kActions) {
    const Tool* tool = std::get_if<Tool>(&action.what);
    if (tool == nullptr) continue;
    if (ToolUsable(*tool, seams_.detection)) {
      view_.Enable(action.control);
    } else {
      view_.SetToolTip(action.control,
                       ToolRelativePath(*tool, seams_.detection.separator) +
                           " was not found beside the launcher");
    }
  }
}

void Form1::Click(ControlId control) {
  const Action* action = ActionOf(control);
  if (action == nullptr) return;
  Guarded([&] { Run(*action); });
}

void Form1::Guarded(const std::function<void()>& step) {
  std::string failure;
  try {
    step();
    return;
  } catch (...) {
    failure = RunTimeErrorText(std::current_exception());
  }
  view_.ShowRunTimeError(failure);
  seams_.end_program(ExitStatus::kFailure);
}

void Form1::Run(const Action& action) {
  std::visit(
      [this](const auto& what) {
        using What = std::decay_t<decltype(what)>;
        if constexpr (std::is_same_v<What, Tool>) {
          LaunchTool(what);
        } else if constexpr (std::is_same_v<What, Link>) {
          OpenSite(std::string(what.address()));
        } else {
          seams_.end_program(ExitStatus::kSuccess);
        }
      },
      action.what);
}

void Form1::LaunchTool(const Tool& tool) {
  // The line as it is at this moment, with every edit since start-up.
  const std::string line = view_.ParameterLine();
  seams_.start_process(BuildToolCommand(tool,
                                        seams_.detection.application_folder(),
                                        seams_.detection.separator, line));
  // Only after a successful start: a failed one has left above, so the
  // player is told before the launcher ends.
  seams_.end_program(ExitStatus::kSuccess);
}

void Form1::OpenSite(std::string OpenURL) {
  site_opener_.OpenSite(std::move(OpenURL));
}

std::string RunTimeErrorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const RuntimeError& runtime_error) {
    return runtime_error.what();
  } catch (const std::bad_alloc&) {
    return "Out of memory";
  } catch (const std::exception& other) {
    return std::string("Unexpected error: ") + other.what();
  } catch (...) {
    return "Unexpected error";
  }
}

}  // namespace ashveil
