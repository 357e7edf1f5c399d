#ifndef ASHVEIL_BASE_RUNTIME_ERROR_H_
#define ASHVEIL_BASE_RUNTIME_ERROR_H_

#include <stdexcept>
#include <string>

namespace ashveil {

// The one error type of the launcher. A click handler that cannot do its job
// throws it; the front end's dispatch wrapper is the only place that turns it
// into words on screen (a message box) and then ends the program.
class RuntimeError : public std::runtime_error {
 public:
  // `what_failed` names the action ("Could not start \"distr/eduke32.exe\""),
  // `why` the reason in the system's words ("No such file or directory").
  RuntimeError(std::string what_failed, std::string why)
      : std::runtime_error(what_failed + ": " + why),
        what_failed_(std::move(what_failed)),
        why_(std::move(why)) {}

  const std::string& what_failed() const { return what_failed_; }
  const std::string& why() const { return why_; }

 private:
  std::string what_failed_;
  std::string why_;
};

}  // namespace ashveil

#endif  // ASHVEIL_BASE_RUNTIME_ERROR_H_
