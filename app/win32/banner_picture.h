#ifndef ASHVEIL_APP_WIN32_BANNER_PICTURE_H_
#define ASHVEIL_APP_WIN32_BANNER_PICTURE_H_

#include <windows.h>

#include "app/win32/gdi_object.h"

namespace ashveil {

// The header of a 32-bit bitmap of `width` by `height` pixels whose first
// row is its top one, as the imaging component and screenshots give them.
BITMAPINFO TopDownInfo(int width, int height);

// The pictures the banner box draws: at 96 dpi the bitmap among the exe's
// resources, pixel for pixel; at another density the render of the banner
// made for it (see app/banner.h), which Windows' imaging component decodes
// from the PNG among the resources, or the next larger render made
// smaller. The imaging component and COM are loaded by name at the first
// such density, so a screen of 96 dpi never loads them and the exe imports
// neither.
class BannerPictures {
 public:
  explicit BannerPictures(HINSTANCE instance);

  // The picture at `dpi` and its size; made at the first call for that
  // density and kept until another is asked for. Null only when not even
  // the bitmap can be had.
  HBITMAP ForDpi(int dpi, SIZE* size);

 private:
  HINSTANCE instance_;
  GdiObject<HBITMAP> bitmap_;
  int picture_dpi_ = 0;
  GdiObject<HBITMAP> picture_;
  SIZE picture_size_ = {0, 0};
};

}  // namespace ashveil

#endif  // ASHVEIL_APP_WIN32_BANNER_PICTURE_H_
