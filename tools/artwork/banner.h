#ifndef ASHVEIL_TOOLS_ARTWORK_BANNER_H_
#define ASHVEIL_TOOLS_ARTWORK_BANNER_H_

#include "tools/artwork/raster.h"

namespace ashveil::artwork {

// The banner, 380 by 100 pixels: a volcano glowing under an ash-dark sky,
// jagged ranges veiled in mist, drifting embers and the title. Its top
// right corner stays dark, for the credit the window writes over it.
Canvas DrawBanner();

}  // namespace ashveil::artwork

#endif  // ASHVEIL_TOOLS_ARTWORK_BANNER_H_
