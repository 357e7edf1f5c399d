#ifndef ASHVEIL_TESTS_START_FAILURE_H_
#define ASHVEIL_TESTS_START_FAILURE_H_

#include <string>

#include "app/runtime_error.h"
#include "launch/process_launch.h"

namespace ashveil {

// Starts `command_line` for real and returns what the player would be told
// about it, or "started" when the start worked.
inline std::string StartFailure(const std::string& command_line) {
  try {
    StartProcess(command_line, kNormalFocusWindowStyle);
  } catch (const RuntimeError& error) {
    return error.what();
  }
  return "started";
}

}  // namespace ashveil

#endif  // ASHVEIL_TESTS_START_FAILURE_H_
