#ifndef ASHVEIL_APP_FITTING_SIZE_H_
#define ASHVEIL_APP_FITTING_SIZE_H_

#include <functional>

namespace ashveil {

// The controls keep their rectangles from the layout while their font is
// the desktop's, so a caption may be too large for its control at the
// player's font. Each front end then draws that caption in the same
// family at the largest size at which it fits, measured by the toolkit;
// this is the search both share.

// The largest size from `largest` down to `smallest`, in steps of one, at
// which `fits` holds: `largest` itself where the text fits at the
// desktop's size, and `smallest` where it fits at none. A size is counted
// in whatever unit the font came in (quarter points, pixels, a Windows
// font's height), and `fits` is asked from the largest size down, so the
// result is the first that fits even where the toolkit's hinting makes a
// smaller size measure wider than a larger one.
int LargestSizeThatFits(int largest, int smallest,
                        const std::function<bool(int size)>& fits);

}  // namespace ashveil

#endif  // ASHVEIL_APP_FITTING_SIZE_H_
