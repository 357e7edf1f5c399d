#include "app/fitting_size.h"

namespace ashveil {

int LargestSizeThatFits(int largest, int smallest,
                        const std::function<bool(int size)>& fits) {
  // A few dozen sizes at most, each one measurement of a short caption: a
  // plain walk down is cheap, and unlike a bisection it never skips a
  // size that fits above one that does not.
  for (int size = largest; size > smallest; --size) {
    if (fits(size)) return size;
  }
  return smallest < largest ? smallest : largest;
}

}  // namespace ashveil
