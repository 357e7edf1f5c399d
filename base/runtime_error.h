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
  // `what_failed` names the action and what it acted on ("Could not start
  // the game engine \"/games/ashveil/distr/eduke32.exe\""), `why` the reason
  // with the system's own words ("the file is not there (No such file or
  // directory)"), and `remedy` one thing the player can do about it, in
  // whole sentences. The message reads "<what failed>: <why>." and, after
  // a blank line, the remedy.
  RuntimeError(std::string what_failed, std::string why, std::string remedy)
      : std::runtime_error(Message(what_failed, why, remedy)),
        what_failed_(std::move(what_failed)),
        why_(std::move(why)),
        remedy_(std::move(remedy)) {}

  const std::string& what_failed() const { return what_failed_; }
  const std::string& why() const { return why_; }
  const std::string& remedy() const { return remedy_; }

 private:
  static std::string Message(const std::string& what_failed,
                             const std::string& why,
                             const std::string& remedy) {
    std::string message = what_failed + ": " + why;
    // The system's own words may end in a full stop already.
    if (message.empty() || message.back() != '.') message += '.';
    if (!remedy.empty()) message += "\n\n" + remedy;
    return message;
  }

  std::string what_failed_;
  std::string why_;
  std::string remedy_;
};

}  // namespace ashveil

#endif  // ASHVEIL_BASE_RUNTIME_ERROR_H_
