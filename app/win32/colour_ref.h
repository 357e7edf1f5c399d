#ifndef ASHVEIL_APP_WIN32_COLOUR_REF_H_
#define ASHVEIL_APP_WIN32_COLOUR_REF_H_

#include <windows.h>

#include "app/form.h"

namespace ashveil {

// A colour of the form as GDI takes it, for a brush or a text colour.
inline COLORREF ToColorRef(Rgb colour) {
  return RGB(colour.red, colour.green, colour.blue);
}

}  // namespace ashveil

#endif  // ASHVEIL_APP_WIN32_COLOUR_REF_H_
