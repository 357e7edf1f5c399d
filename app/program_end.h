#ifndef ASHVEIL_APP_PROGRAM_END_H_
#define ASHVEIL_APP_PROGRAM_END_H_

namespace ashveil {

// How the launcher's process ends: it did its job (Exit, the title bar, a
// tool started), or it did not, after the player was shown a run-time
// error; the status tells a script which.
enum class ExitStatus { kSuccess, kFailure };

// Ends the launcher at once: the window goes with the process, no closing
// event is raised, nothing is asked and nothing is saved. Tools started
// earlier are separate processes and keep running.
[[noreturn]] void EndProgram(ExitStatus status);

}  // namespace ashveil

#endif  // ASHVEIL_APP_PROGRAM_END_H_
