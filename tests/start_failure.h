#ifndef ASHVEIL_TESTS_START_FAILURE_H_
#define ASHVEIL_TESTS_START_FAILURE_H_

#include <string>

#include "base/runtime_error.h"
#include "launch/tool_command.h"

namespace ashveil {

// Starts `start` for real and returns what the player would be told about
// it, or "started" when the start worked.
inline std::string StartFailure(const ToolCommand& start) {
  try {
    StartProcess(start);
  } catch (const RuntimeError& error) {
    return error.what();
  }
  return "started";
}

}  // namespace ashveil

#endif  // ASHVEIL_TESTS_START_FAILURE_H_
