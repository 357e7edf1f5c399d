#ifndef ASHVEIL_TOOLS_ARTWORK_ARTWORK_FILES_H_
#define ASHVEIL_TOOLS_ARTWORK_ARTWORK_FILES_H_

// The one list of the launcher's artwork: every file of assets/, what it
// holds and where the builds put it. make_artwork writes exactly these
// files. Two of them are written from the other rows: artwork.cmake, the
// files each front end's CMake compiles in, and artwork.rc, the resource
// lines that the exe's resource script includes. The artwork test walks
// the same rows. Another picture, or the banner at another scale, is one
// more row here and, where its drawing is new, one more case in main.cpp.
// The front ends find the banner's renders in banner_renders.h, written
// from the rows too.

#include <string_view>

namespace ashveil::artwork {

enum class Content {
  kBanner,        // The banner as a 24-bit BMP, 380 by 100 pixels.
  kBannerRender,  // The banner drawn at `size` percent, as an RGB PNG.
  kIconFile,   // The window icon as an ICO file: its six images, in order.
  kIconImage,  // One of those images alone; `size` is its place among them.
  kIconGroup,  // The exe's icon group, which names the images by their ids.
  kEmblem,     // The emblem as an RGBA PNG, `size` pixels square.
  kBuildList,       // artwork.cmake, from the rows below.
  kResourceScript,  // artwork.rc, from the rows below.
  kRenderList,      // banner_renders.h, from the banner's rows below.
};

// Whether the Linux launcher compiles the file in, as ":/ashveil/<name>".
enum class QtResource { kNo, kYes };

// Where the file stands among the resources of "Ashveil Launcher.exe": its
// type as a resource script writes it and its id. No type: not in the exe.
struct Win32Resource {
  std::string_view type;
  int id = 0;
};

inline constexpr std::string_view kIconResource = "3";        // RT_ICON
inline constexpr std::string_view kIconGroupResource = "14";  // RT_GROUP_ICON
inline constexpr std::string_view kBitmapResource = "BITMAP";
inline constexpr std::string_view kRawDataResource = "RCDATA";

struct ArtworkFile {
  std::string_view path;  // Below assets/, with "/" between folders.
  Content content;
  int size = 0;
  QtResource qt = QtResource::kNo;
  Win32Resource win32 = {};
};

// The icon's six images come in a fixed order: 48, 32 and 16 pixels in 16
// colours, then the same in 256 colours, each with its transparency mask.
// The exe holds them as they are, under ids of their own, with the group
// directory that names them; the window loads the group (id 1) and the
// banner (id 1).
//
// The banner at 100 percent is the bitmap that a screen of 96 dpi shows
// pixel for pixel. Screens of higher density get a render of their own,
// drawn afresh at 150, 200 and 300 percent, the densities most screens
// have; one in between shows the next larger render made smaller. The
// renders are PNGs, which Qt reads and Windows decodes with its imaging
// component, loaded only on such a screen: about 390 KB for the three,
// which keeps the exe well under its 1 MiB. Renders at 125, 175 and 250
// percent would add another 300 KB.
inline constexpr ArtworkFile kArtworkFiles[] = {
    {"ashveil.ico", Content::kIconFile},
    {"icon-30001.bin", Content::kIconImage, 0, QtResource::kNo, {kIconResource, 30001}},
    {"icon-30002.bin", Content::kIconImage, 1, QtResource::kNo, {kIconResource, 30002}},
    {"icon-30003.bin", Content::kIconImage, 2, QtResource::kNo, {kIconResource, 30003}},
    {"icon-30004.bin", Content::kIconImage, 3, QtResource::kNo, {kIconResource, 30004}},
    {"icon-30005.bin", Content::kIconImage, 4, QtResource::kNo, {kIconResource, 30005}},
    {"icon-30006.bin", Content::kIconImage, 5, QtResource::kNo, {kIconResource, 30006}},
    {"icon-group.bin", Content::kIconGroup, 0, QtResource::kNo, {kIconGroupResource, 1}},
    {"banner.bmp", Content::kBanner, 100, QtResource::kYes, {kBitmapResource, 1}},
    {"banner-150.png", Content::kBannerRender, 150, QtResource::kYes, {kRawDataResource, 2}},
    {"banner-200.png", Content::kBannerRender, 200, QtResource::kYes, {kRawDataResource, 3}},
    {"banner-300.png", Content::kBannerRender, 300, QtResource::kYes, {kRawDataResource, 4}},
    // The Linux window's icon.
    {"ashveil-16.png", Content::kEmblem, 16, QtResource::kYes},
    {"ashveil-32.png", Content::kEmblem, 32, QtResource::kYes},
    {"ashveil-48.png", Content::kEmblem, 48, QtResource::kYes},
    // The desktop's hicolor icon theme, laid out as its folders so that the
    // install step copies the tree as it is.
    {"hicolor/16x16/apps/org.ashveil.Launcher.png", Content::kEmblem, 16},
    {"hicolor/24x24/apps/org.ashveil.Launcher.png", Content::kEmblem, 24},
    {"hicolor/32x32/apps/org.ashveil.Launcher.png", Content::kEmblem, 32},
    {"hicolor/48x48/apps/org.ashveil.Launcher.png", Content::kEmblem, 48},
    {"hicolor/64x64/apps/org.ashveil.Launcher.png", Content::kEmblem, 64},
    {"hicolor/128x128/apps/org.ashveil.Launcher.png", Content::kEmblem, 128},
    {"hicolor/256x256/apps/org.ashveil.Launcher.png", Content::kEmblem, 256},
    {"artwork.cmake", Content::kBuildList},
    {"artwork.rc", Content::kResourceScript},
    {"banner_renders.h", Content::kRenderList},
};

}  // namespace ashveil::artwork

#endif  // ASHVEIL_TOOLS_ARTWORK_ARTWORK_FILES_H_
