#ifndef ASHVEIL_WEB_SHELL_BINDING_H_
#define ASHVEIL_WEB_SHELL_BINDING_H_

#include <functional>
#include <string>
#include <string_view>

namespace ashveil {

// The desktop shell's "open this with whatever is registered for it"
// function, in the shape of Windows' ShellExecuteA: owner window, operation,
// file, parameters, directory, show command. Its result is the shell's and
// the launcher never looks at it. The binding holds what it found (the
// function's address, the opener's path), so it is kept in one place: the
// SiteOpener that made it.
using ShellExecuteFunction = std::function<void*(
    void* owner, const char* operation, const char* file,
    const char* parameters, const char* directory, int show_command)>;

// Looks up the platform's shell function. Called once per run, at the
// first link click, never at start-up: a missing shell then shows only when
// the player asks for a web page. Throws RuntimeError when there is none.
ShellExecuteFunction BindShellExecute();

// Converts UTF-8 text to the 8-bit code page that the shell function takes.
std::string ToShellCodePage(std::string_view utf8);

}  // namespace ashveil

#endif  // ASHVEIL_WEB_SHELL_BINDING_H_
