#ifndef ASHVEIL_TOOLS_ARTWORK_BANNER_H_
#define ASHVEIL_TOOLS_ARTWORK_BANNER_H_

#include "tools/artwork/raster.h"

namespace ashveil::artwork {

// The banner, 380 by 100 pixels at 100 percent: a volcano glowing under an
// ash-dark sky, jagged ranges veiled in mist, drifting embers and the
// title. Its top right corner stays dark, for the credit the window writes
// over it. At another `percent` it is the same drawing rendered afresh at
// that size (which must come out in whole pixels), not the 100 percent
// picture scaled: edges stay sharp on a screen of higher density.
Canvas DrawBanner(int percent);

}  // namespace ashveil::artwork

#endif  // ASHVEIL_TOOLS_ARTWORK_BANNER_H_
