/*
 * Turns a clicked command into its effect: a tool started, a site opened or the program ended,
 * through the seams given at construction. Failures leave Click as exceptions, which
 * RunClickHandler, wrapped around the call, converts to message text.
 */
#include "app/launcher.h"

#include <exception>
#include <new>

#include "app/runtime_error.h"
#include "launch/tool_table.h"
#include "web/links.h"

namespace ashveil {

Launcher::Launcher(LauncherSeams seams)
    : seams_(seams), site_opener_(seams.bind_shell) {}

void Launcher::Click(Command command,
                     const std::function<std::string()>& parameter_line) {
  switch (command) {
    case Command::kPlay:
      // The line is read before LaunchTool is entered, so if reading throws, no tool starts.
      LaunchTool(kGameEngine, parameter_line(), seams_.start_process,
                 seams_.end_program);
      return;
    case Command::kEdit:
      LaunchTool(kMapEditor, parameter_line(), seams_.start_process,
                 seams_.end_program);
      return;
    case Command::kExit:
      seams_.end_program();
      return;
    case Command::kDonate:
      OpenSite(std::string(kDonateLink.address()));
      return;
    case Command::kWebsite:
      OpenSite(std::string(kWebsiteLink.address()));
      return;
    case Command::kNone:
      return;
  }
}

void Launcher::OpenSite(std::string OpenURL) {
  site_opener_.OpenSite(std::move(OpenURL));
}

std::optional<std::string> RunClickHandler(
    const std::function<void()>& handler) noexcept {
  try {
    handler();
    return std::nullopt;
  } catch (const RuntimeError& error) {
    return std::string(error.what());
  } catch (const std::bad_alloc&) {
    // std::bad_alloc derives from std::exception, so this handler must precede the general one to
    // keep its own text.
    return std::string("Out of memory");
  } catch (const std::exception& error) {
    return std::string("Unexpected error: ") + error.what();
  } catch (...) {
    // Catches thrown values of unrelated types, which offer no what() to quote.
    return std::string("Unexpected error");
  }
}

}  // namespace ashveil
