#ifndef ASHVEIL_APP_WIN32_PARAMETER_LINE_H_
#define ASHVEIL_APP_WIN32_PARAMETER_LINE_H_

#include <windows.h>

#include "app/win32/control_subclass.h"

namespace ashveil {

// Makes the Edit `line` the parameter line: one line of any length, into
// which a line break or a NUL that is typed, pasted or set from outside
// comes as a blank (see OneLine), and which says to a screen reader what it
// is. A single-line Edit would stop at 30,000 characters, paste only up to
// the first line break and drop a typed one. `subclass` lives as long as
// the line.
void MakeParameterLine(HWND line, ControlSubclass& subclass);

}  // namespace ashveil

#endif  // ASHVEIL_APP_WIN32_PARAMETER_LINE_H_
