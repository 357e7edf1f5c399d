#include "web/open_site.h"

namespace ashveil {

void SiteOpener::OpenSite(std::string OpenURL) {
  if (!shell_execute_) shell_execute_ = binder_();

  const std::string operation = ToShellCodePage(kShellOperation);
  const std::string file = ToShellCodePage(OpenURL);
  const std::string parameters = ToShellCodePage("");
  const std::string directory = ToShellCodePage("");
  // The shell's answer is deliberately dropped: a browser that fails to
  // start shows its own message, and the launcher has nothing to add.
  (void)shell_execute_(reinterpret_cast<void*>(kShellOwner), operation.c_str(),
                       file.c_str(), parameters.c_str(), directory.c_str(),
                       kShellShowNormal);
}

}  // namespace ashveil
