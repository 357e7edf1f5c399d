#include "app/form_controller.h"

#include <exception>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "base/runtime_error.h"

namespace ashveil {

namespace {

// Why the button of `tool` is left off, for its tooltip and the window's
// description: which file, in which folder (named in full; beside the
// launcher when the folder could not be named), and what lies there
// instead of a program.
std::string WhyUnusable(const Tool& tool, const ProbeResult& found,
                        const std::string& folder, std::string_view separator) {
  const std::string name = folder.empty() ? ToolRelativePath(tool, separator)
                                          : std::string(tool.file_name);
  const std::string place =
      folder.empty() ? "beside the launcher" : "in " + folder;
  switch (found.answer) {
    case Probe::kFolder:
      return name + " " + place + " is a folder, not a program";
    case Probe::kBrokenLink:
      return name + " " + place + " is a link to " + found.missing_target +
             ", which is not there";
    default:
      return name + " was not found " + place;
  }
}

}  // namespace

Form1::Form1(FormView& view, FormSeams seams)
    : view_(view), seams_(std::move(seams)), site_opener_(seams_.bind_shell) {}

void Form1::Load() {
  // The folder looked in, named in full to the player. A test that leaves
  // a button off has read it already, so this read fails only if the
  // system changes its mind; the load event throws nothing even then.
  std::string folder;
  try {
    folder = ToolsFolderPath(seams_.detection.application_folder(),
                             seams_.detection.separator);
  } catch (...) {
    folder.clear();
  }
  std::string unavailable;
  for (const Action& action : kActions) {
    const Tool* tool = std::get_if<Tool>(&action.what);
    if (tool == nullptr) continue;
    const ProbeResult found = ProbeTool(*tool, seams_.detection);
    if (ToolUsable(found)) {
      view_.Enable(action.control);
      continue;
    }
    const std::string why =
        WhyUnusable(*tool, found, folder, seams_.detection.separator);
    view_.SetToolTip(action.control, why);
    if (!unavailable.empty()) unavailable += ' ';
    unavailable += std::string(GetControl(action.control).text) +
                   " cannot be used: " + why + ".";
  }
  if (!unavailable.empty()) view_.SetDescription(unavailable);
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
    return RuntimeError(
               "Could not go on", "the launcher ran out of memory",
               "Close some other programs, then start the launcher again.")
        .what();
  } catch (const std::exception& other) {
    return RuntimeError("Unexpected error", other.what(),
                        "Start the launcher again.")
        .what();
  } catch (...) {
    return RuntimeError("Unexpected error", "of an unknown kind",
                        "Start the launcher again.")
        .what();
  }
}

}  // namespace ashveil
