#ifndef ASHVEIL_WEB_OPEN_SITE_H_
#define ASHVEIL_WEB_OPEN_SITE_H_

#include <cstdint>
#include <string>

#include "web/shell_binding.h"

namespace ashveil {

// The arguments that every request to the shell carries besides the
// address. The owner is the constant 1, not a window handle, and the two
// strings are empty rather than absent.
inline constexpr std::intptr_t kShellOwner = 1;
inline constexpr char kShellOperation[] = "Open";
inline constexpr int kShellShowNormal = 1;

using ShellBinder = ShellExecuteFunction (*)();

// Opens web addresses through the desktop shell. The binding to the shell
// function is its only state: it is made at the first OpenSite and kept for
// the rest of the run.
class SiteOpener {
 public:
  explicit SiteOpener(ShellBinder binder = BindShellExecute)
      : binder_(binder) {}

  // Hands `OpenURL` to the shell exactly as given: it is not parsed,
  // checked, encoded or decoded on the way. Whether the shell manages to
  // open it is not reported. Throws RuntimeError when the shell function
  // cannot be bound.
  void OpenSite(std::string OpenURL);

 private:
  ShellBinder binder_;
  ShellExecuteFunction shell_execute_;
};

}  // namespace ashveil

#endif  // ASHVEIL_WEB_OPEN_SITE_H_
