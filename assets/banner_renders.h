// The banner's renders that the launcher holds, smallest first: its size
// in percent of 380 by 100 pixels, its name among the Linux launcher's
// resources (":/ashveil/<name>") and its id among the exe's. Written by
// make_artwork from its list (tools/artwork/artwork_files.h): run it
// again rather than editing this file.
#ifndef ASHVEIL_ASSETS_BANNER_RENDERS_H_
#define ASHVEIL_ASSETS_BANNER_RENDERS_H_

#include <string_view>

namespace ashveil {

struct BannerRender {
  int percent;
  std::string_view resource_name;
  int resource_id;
};

inline constexpr BannerRender kBannerRenders[] = {
    {100, "banner.bmp", 1},
    {150, "banner-150.png", 2},
    {200, "banner-200.png", 3},
    {300, "banner-300.png", 4},
};

}  // namespace ashveil

#endif  // ASHVEIL_ASSETS_BANNER_RENDERS_H_
