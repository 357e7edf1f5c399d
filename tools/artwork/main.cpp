// make_artwork draws the launcher's artwork and writes it into one folder:
// every file of the list in artwork_files.h, with the same pixels on every
// run and on every machine (see raster.h). libpng and zlib encode the PNGs;
// another version of them may pack the same pixels into other bytes.
//
// Usage: make_artwork <output-folder>

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "tools/artwork/artwork_files.h"
#include "tools/artwork/banner.h"
#include "tools/artwork/emblem.h"
#include "tools/artwork/encoders.h"

namespace ashveil::artwork {
namespace {

// The window icon's six images, in their fixed order (see artwork_files.h).
std::vector<IconEntry> MakeIconEntries() {
  const std::vector<IconImage> images = {DrawEmblem(48), DrawEmblem(32),
                                         DrawEmblem(16)};
  const Palette vga = VgaPalette();
  const Palette own = EmblemPalette(images);
  std::vector<IconEntry> entries;
  for (const IconImage& image : images) {
    entries.push_back({image.size, 4, EncodeIconDib(image, vga, 4)});
  }
  for (const IconImage& image : images) {
    entries.push_back({image.size, 8, EncodeIconDib(image, own, 8)});
  }
  return entries;
}

Bytes FromText(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// assets/artwork.rc: the exe's resources that are artwork, as the resource
// script of app/win32 includes them.
std::string ResourceScript() {
  std::string text =
      "// The artwork among the resources of \"Ashveil Launcher.exe\": id,\n"
      "// type, file. Written by make_artwork from its list\n"
      "// (tools/artwork/artwork_files.h): run it again rather than editing\n"
      "// this file.\n";
  for (const ArtworkFile& file : kArtworkFiles) {
    // An empty type marks a row that is no resource of the exe. BuildList makes the same test, so
    // this script and the Win32 list name the same files.
    if (file.win32.type.empty()) continue;
    text += std::to_string(file.win32.id) + " " + std::string(file.win32.type) +
            " \"assets/" + std::string(file.path) + "\"\n";
  }
  return text;
}

// assets/banner_renders.h: the banner's renders as the front ends pick
// them, smallest first.
std::string RenderList() {
  std::string text =
      "// The banner's renders that the launcher holds, smallest first: its size\n"
      "// in percent of 380 by 100 pixels, its name among the Linux launcher's\n"
      "// resources (\":/ashveil/<name>\") and its id among the exe's. Written by\n"
      "// make_artwork from its list (tools/artwork/artwork_files.h): run it\n"
      "// again rather than editing this file.\n"
      "#ifndef ASHVEIL_ASSETS_BANNER_RENDERS_H_\n"
      "#define ASHVEIL_ASSETS_BANNER_RENDERS_H_\n"
      "\n"
      "#include <string_view>\n"
      "\n"
      "namespace ashveil {\n"
      "\n"
      "struct BannerRender {\n"
      "  int percent;\n"
      "  std::string_view resource_name;\n"
      "  int resource_id;\n"
      "};\n"
      "\n"
      "inline constexpr BannerRender kBannerRenders[] = {\n";
  for (const ArtworkFile& file : kArtworkFiles) {
    if (file.content != Content::kBanner &&
        file.content != Content::kBannerRender)
      continue;
    text += "    {" + std::to_string(file.size) + ", \"" +
            std::string(file.path) + "\", " + std::to_string(file.win32.id) +
            "},\n";
  }
  return text +
         "};\n"
         "\n"
         "}  // namespace ashveil\n"
         "\n"
         "#endif  // ASHVEIL_ASSETS_BANNER_RENDERS_H_\n";
}

Bytes Contents(const ArtworkFile& file, const std::vector<IconEntry>& icon) {
  switch (file.content) {
    case Content::kBanner:
      return EncodeBmp(DrawBanner(file.size));
    case Content::kBannerRender:
      return EncodeRenderPng(DrawBanner(file.size));
    case Content::kIconFile:
      return EncodeIco(icon);
    case Content::kEmblem:
      // Each size is drawn afresh rather than scaled, which keeps the ring
      // sharp.
      return EncodePng(DrawEmblem(file.size));
    case Content::kResourceScript:
      return FromText(ResourceScript());
    case Content::kRenderList:
      return FromText(RenderList());
  }
  return {};
}

bool WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  if (error) {
    std::cerr << "make_artwork: cannot create " << path.parent_path().string()
              << ": " << error.message() << "\n";
    return false;
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) {
    std::cerr << "make_artwork: cannot write " << path.string() << "\n";
    return false;
  }
  return true;
}

}  // namespace
}  // namespace ashveil::artwork

int main(int argc, char** argv) {
  using namespace ashveil::artwork;
  if (argc != 2) {
    std::cerr << "usage: make_artwork <output-folder>\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  try {
    const std::vector<IconEntry> icon = MakeIconEntries();
    bool ok = true;
    for (const ArtworkFile& file : kArtworkFiles) {
      ok = WriteFile(folder / std::string(file.path), Contents(file, icon)) &&
           ok;
    }
    return ok ? 0 : 1;
  } catch (const std::exception& error) {
    std::cerr << "make_artwork: " << error.what() << "\n";
    return 1;
  }
}
