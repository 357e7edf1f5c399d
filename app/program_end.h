#ifndef ASHVEIL_APP_PROGRAM_END_H_
#define ASHVEIL_APP_PROGRAM_END_H_

namespace ashveil {

// How the launcher ends; the real ones are below, tests put recorders in
// their place.
using ProgramEnder = void (*)();

// Ends the launcher at once: the window goes with the process, no closing
// event is raised, nothing is asked and nothing is saved. Tools started
// earlier are separate processes and keep running. Exit status 0.
[[noreturn]] void EndProgram();

// The same end after the player has been shown a run-time error; the exit
// status (1) tells a script that the launcher did not do its job.
[[noreturn]] void EndProgramAfterError();

}  // namespace ashveil

#endif  // ASHVEIL_APP_PROGRAM_END_H_
