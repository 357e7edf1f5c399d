#ifndef ASHVEIL_WEB_OPEN_SITE_H_
#define ASHVEIL_WEB_OPEN_SITE_H_

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "web/shell_binding.h"

namespace ashveil {

// The arguments that every request to the shell carries besides the
// address; the two strings are empty rather than absent.
//
// The owner is the constant 1, as the launcher has always passed it: not
// null and not the window's handle. ShellExecuteA uses the owner only as
// the parent of any message it shows itself, and 1 names no window, so
// such a message does not belong to the launcher's window; keeping the
// constant keeps that as players know it. On Linux it means nothing.
inline constexpr std::intptr_t kShellOwner = 1;
inline constexpr char kShellOperation[] = "Open";
// Show command 1, SW_SHOWNORMAL (see shell_binding_win32.cpp): the page's
// window at its normal size and place, active.
inline constexpr int kShellShowNormal = 1;

// How the shell function is bound; the real binder is BindShellExecute,
// tests hand in one of their own.
using ShellBinder = std::function<ShellExecuteFunction()>;

// Opens web addresses through the desktop shell. The binding to the shell
// function is its only state: it is made at the first OpenSite and kept for
// the rest of the run.
class SiteOpener {
 public:
  explicit SiteOpener(ShellBinder binder = BindShellExecute)
      : binder_(std::move(binder)) {}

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
