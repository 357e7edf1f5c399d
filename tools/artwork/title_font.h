#ifndef ASHVEIL_TOOLS_ARTWORK_TITLE_FONT_H_
#define ASHVEIL_TOOLS_ARTWORK_TITLE_FONT_H_

// The banner's title, "ASHVEIL", in chiselled capitals of our own.

#include <utility>

#include "tools/artwork/raster.h"

namespace ashveil::artwork {

// Sets "ASHVEIL" in a row starting at origin, with the given cap height in
// pixels, and returns the lettering and its width in pixels.
std::pair<Shape, double> SetTitle(Point origin, double cap_height);

double TitleWidth(double cap_height);

// Draws the title centred on `centre_x`, its capitals from `top` down
// `cap_height` units of the drawing, on a render at `scale`: an ember glow
// behind, a drop shadow, a dark outline and a forged-metal face with a lit
// upper edge and a shaded lower edge.
void DrawTitle(Canvas& canvas, const Scale& scale, double centre_x, double top,
               double cap_height);

}  // namespace ashveil::artwork

#endif  // ASHVEIL_TOOLS_ARTWORK_TITLE_FONT_H_
