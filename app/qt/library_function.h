#ifndef ASHVEIL_APP_QT_LIBRARY_FUNCTION_H_
#define ASHVEIL_APP_QT_LIBRARY_FUNCTION_H_

#include <dlfcn.h>

namespace ashveil {

// Sets `function` to the function `name` of `library`, a handle that
// dlopen gave, with the type the caller gave it (the library header's own,
// through decltype): the launcher loads some system libraries by name
// only when it needs them, and links none of them. False when the library
// has no such function.
template <typename Function>
bool FindFunction(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

}  // namespace ashveil

#endif  // ASHVEIL_APP_QT_LIBRARY_FUNCTION_H_
