#ifndef ASHVEIL_TOOLS_ARTWORK_ARTWORK_FILES_H_
#define ASHVEIL_TOOLS_ARTWORK_ARTWORK_FILES_H_

// The one list of the launcher's artwork: every file of assets/, what it
// holds and where the exe holds it. make_artwork writes exactly these
// files. Two of them are written from the other rows: artwork.rc, the
// resource lines that the exe's resource script includes (app/win32's
// CMake reads the files it names from there too), and banner_renders.h,
// the banner's renders as the front ends pick them. The artwork test walks
// the same rows. Another picture, or the banner at another scale, is one
// more row here and, where its drawing is new, one more case in main.cpp;
// a file the Linux window compiles in is named in app/qt/CMakeLists.txt
// as well.

#include <string_view>

namespace ashveil::artwork {

enum class Content {
  kBanner,          // The banner as a 24-bit BMP, 380 by 100 pixels.
  kBannerRender,    // The banner drawn at `size` percent, as an RGB PNG.
  kIconFile,        // The window icon as an ICO file: its six images, in order.
  kEmblem,          // The emblem as an RGBA PNG, `size` pixels square.
  kResourceScript,  // artwork.rc, from the rows below.
  kRenderList,      // banner_renders.h, from the banner's rows below.
};

// Where the file stands among the resources of "Ashveil Launcher.exe": its
// type as a resource script writes it and its id. No type: not in the exe.
struct Win32Resource {
  std::string_view type;
  int id = 0;
};

inline constexpr std::string_view kIconResource = "ICON";
inline constexpr std::string_view kBitmapResource = "BITMAP";
inline constexpr std::string_view kRawDataResource = "RCDATA";

struct ArtworkFile {
  std::string_view path;  // Below assets/, with "/" between folders.
  Content content;
  int size = 0;
  Win32Resource win32 = {};
};

// The icon's six images come in a fixed order: 48, 32 and 16 pixels in 16
// colours, then the same in 256 colours, each with its transparency mask.
// windres makes the icon file into the exe's icon group (id 1), which the
// window loads, and one icon resource per image, numbered from 1 in the
// file's order; the banner is bitmap 1.
//
// The banner at 100 percent is the bitmap that a screen of 96 dpi shows
// pixel for pixel. Screens of higher density get a render of their own,
// drawn afresh at 150, 200 and 300 percent, the densities most screens
// have; one in between shows the next larger render made smaller. The
// renders are PNGs, which Qt reads and Windows decodes with its imaging
// component, loaded only on such a screen: about 410 KB for the three,
// which keeps the exe well under its 1 MiB. Renders at 125, 175 and 250
// percent would add another 300 KB.
inline constexpr ArtworkFile kArtworkFiles[] = {
    {"ashveil.ico", Content::kIconFile, 0, {kIconResource, 1}},
    {"banner.bmp", Content::kBanner, 100, {kBitmapResource, 1}},
    {"banner-150.png", Content::kBannerRender, 150, {kRawDataResource, 2}},
    {"banner-200.png", Content::kBannerRender, 200, {kRawDataResource, 3}},
    {"banner-300.png", Content::kBannerRender, 300, {kRawDataResource, 4}},
    // The Linux window's icon.
    {"ashveil-16.png", Content::kEmblem, 16},
    {"ashveil-32.png", Content::kEmblem, 32},
    {"ashveil-48.png", Content::kEmblem, 48},
    // The desktop's hicolor icon theme, laid out as its folders so that the
    // install step copies the tree as it is.
    {"hicolor/16x16/apps/org.ashveil.Launcher.png", Content::kEmblem, 16},
    {"hicolor/24x24/apps/org.ashveil.Launcher.png", Content::kEmblem, 24},
    {"hicolor/32x32/apps/org.ashveil.Launcher.png", Content::kEmblem, 32},
    {"hicolor/48x48/apps/org.ashveil.Launcher.png", Content::kEmblem, 48},
    {"hicolor/64x64/apps/org.ashveil.Launcher.png", Content::kEmblem, 64},
    {"hicolor/128x128/apps/org.ashveil.Launcher.png", Content::kEmblem, 128},
    {"hicolor/256x256/apps/org.ashveil.Launcher.png", Content::kEmblem, 256},
    {"artwork.rc", Content::kResourceScript},
    {"banner_renders.h", Content::kRenderList},
};

}  // namespace ashveil::artwork

#endif  // ASHVEIL_TOOLS_ARTWORK_ARTWORK_FILES_H_
