// What "Ashveil Launcher.exe" carries inside: the icon group and its six
// images, the banner, the manifest and the version information, read back
// through the system's own resource and version functions.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "assets/banner_renders.h"
#include "wine_test_support.h"

namespace ashveil {
namespace {

using namespace testing_support;
using Bytes = std::vector<unsigned char>;

// Binary mode keeps line-end bytes as they are. A file that cannot be opened gives an empty
// result, not an error, so the tests check the size before they index into it or compare it.
Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

fs::path Asset(const std::string& name) {
  return PathFromEnvironment("ASHVEIL_ASSETS_DIR") / name;
}

// Little-endian, as icon and bitmap data are stored: the bytes 30 00 (hex) give 48. Nothing checks
// the range, so the caller must first make sure that at + 1 lies inside.
unsigned Word(const Bytes& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8;
}
// The low word comes first: the bytes 28 00 01 00 (hex) give 0x00010028.
unsigned long Dword(const Bytes& bytes, std::size_t at) {
  return Word(bytes, at) | static_cast<unsigned long>(Word(bytes, at + 2))
                               << 16;
}

// The launcher is mapped once for the whole suite and shared by its tests, which only read from
// it. Resource and Ids work on that mapping, while the version test reads the file through its
// path.
class ExeResources : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    exe_ = new fs::path(PathFromEnvironment("ASHVEIL_LAUNCHER_EXE"));
    // Mapped as data, the launcher does not run and its imports are not resolved. A failure leaves
    // module_ null, which SetUp turns into a failure of each test before its body runs.
    module_ = LoadLibraryExW(
        exe_->c_str(), nullptr,
        LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  }
  static void TearDownTestSuite() {
    if (module_ != nullptr) FreeLibrary(module_);
    delete exe_;
  }
  void SetUp() override { ASSERT_NE(module_, nullptr) << exe_->string(); }

  // Returns a copy, so the bytes stay valid whatever happens to the module. A missing resource
  // gives an empty vector, which then fails the caller's size check or comparison.
  static Bytes Resource(const wchar_t* type, int id) {
    HRSRC found = FindResourceW(module_, MAKEINTRESOURCEW(id), type);
    if (found == nullptr) return Bytes();
    // The pointer leads into the mapped module and needs no release of its own.
    const auto* data = static_cast<const unsigned char*>(
        LockResource(LoadResource(module_, found)));
    return Bytes(data, data + SizeofResource(module_, found));
  }

  // Lists the ids in the order the system enumerates them. A resource with a text name is entered
  // as -1, so a stray one spoils the comparison instead of going unnoticed.
  static std::vector<int> Ids(const wchar_t* type) {
    std::vector<int> ids;
    EnumResourceNamesW(
        module_, type,
        [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) -> BOOL {
          // The callback cannot capture anything, so the vector travels through the extra
          // parameter.
          auto* out = reinterpret_cast<std::vector<int>*>(param);
          out->push_back(
              IS_INTRESOURCE(name)
                  ? static_cast<int>(reinterpret_cast<ULONG_PTR>(name))
                  : -1);
          return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&ids));
    return ids;
  }

  static fs::path* exe_;
  static HMODULE module_;
};
fs::path* ExeResources::exe_ = nullptr;
HMODULE ExeResources::module_ = nullptr;

struct IconImage {
  int id;
  int size;
  int bits_per_pixel;
};

// The six images in their fixed order, numbered by windres from 1 as it
// takes them from the icon file.
constexpr IconImage kIconImages[] = {
    {1, 48, 4}, {2, 32, 4}, {3, 16, 4}, {4, 48, 8}, {5, 32, 8}, {6, 16, 8},
};

TEST_F(ExeResources, IconGroupOneNamesTheSixImagesInOrder) {
  EXPECT_EQ(Ids(RT_GROUP_ICON), std::vector<int>{1});
  const Bytes group = Resource(RT_GROUP_ICON, 1);
  // A 6-byte header and six entries of 14 bytes make 90. The exact size rules out trailing data
  // and keeps the reads below inside the group.
  ASSERT_EQ(group.size(), 6u + 6u * 14u);
  EXPECT_EQ(Word(group, 0), 0u);  // Reserved.
  EXPECT_EQ(Word(group, 2), 1u);  // Icons, not cursors.
  EXPECT_EQ(Word(group, 4), 6u);
  const Bytes ico = ReadFile(Asset("ashveil.ico"));
  ASSERT_GE(ico.size(), 6u + 6u * 16u);
  for (std::size_t i = 0; i < 6; ++i) {
    const IconImage& image = kIconImages[i];
    // The third image, i = 2, has its entry at 6 + 2 * 14 = 34.
    const std::size_t entry = 6 + i * 14;
    SCOPED_TRACE(image.id);
    EXPECT_EQ(group[entry], image.size);
    EXPECT_EQ(group[entry + 1], image.size);
    EXPECT_EQ(Word(group, entry + 6),
              static_cast<unsigned>(image.bits_per_pixel));
    EXPECT_EQ(Word(group, entry + 12), static_cast<unsigned>(image.id));
    // The stored length must match the image resource the entry points to by id.
    EXPECT_EQ(Dword(group, entry + 8), Resource(RT_ICON, image.id).size());
    // Size, colours, planes, bit count and length are the icon file's
    // directory entry's; only the last field names an id, not an offset.
    const std::size_t ico_entry = 6 + i * 16;
    EXPECT_EQ(Bytes(group.begin() + entry, group.begin() + entry + 12),
              Bytes(ico.begin() + ico_entry, ico.begin() + ico_entry + 12));
  }
}

TEST_F(ExeResources, IconImagesAreTheArtworkWithTheirMasks) {
  std::vector<int> expected_ids;
  for (const IconImage& image : kIconImages) expected_ids.push_back(image.id);
  EXPECT_EQ(Ids(RT_ICON), expected_ids);

  // The same images, in the same order, as the window icon file.
  const Bytes ico = ReadFile(Asset("ashveil.ico"));
  ASSERT_GE(ico.size(), 6u + 6u * 16u);
  ASSERT_EQ(Word(ico, 4), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    const IconImage& image = kIconImages[i];
    SCOPED_TRACE(image.id);
    const Bytes data = Resource(RT_ICON, image.id);
    // 40 bytes is the length of the bitmap header, which covers the fields read below.
    ASSERT_GE(data.size(), 40u);
    // A DIB of twice the height: the colour image over its 1-bit mask.
    EXPECT_EQ(Dword(data, 4), static_cast<unsigned long>(image.size));
    // For the 48-pixel images the header therefore says 96.
    EXPECT_EQ(Dword(data, 8), static_cast<unsigned long>(image.size * 2));
    EXPECT_EQ(Word(data, 14), static_cast<unsigned>(image.bits_per_pixel));
    const std::size_t entry = 6 + i * 16;
    const std::size_t offset = Dword(ico, entry + 12);
    const std::size_t length = Dword(ico, entry + 8);
    // Keeps the slice below from running past the end of the file when the directory entry is
    // wrong.
    ASSERT_LE(offset + length, ico.size());
    EXPECT_EQ(Bytes(ico.begin() + offset, ico.begin() + offset + length), data);
  }
  // The system can make icons of it at every size the group holds.
  for (const int size : {16, 32, 48}) {
    HICON icon = static_cast<HICON>(
        LoadImageW(module_, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0));
    ASSERT_NE(icon, nullptr) << size;
    ICONINFO info = {};
    // GetIconInfo creates new bitmaps that belong to the caller, so they are deleted here along
    // with the icon. A black-and-white icon has no colour bitmap, hence the null check.
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP mask = {};
    GetObjectW(info.hbmMask, sizeof mask, &mask);
    EXPECT_EQ(mask.bmWidth, size);
    DeleteObject(info.hbmMask);
    if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
    DestroyIcon(icon);
  }
}

TEST_F(ExeResources, BannerIsTheArtworksBitmap) {
  const Bytes file = ReadFile(Asset("banner.bmp"));
  // Also guarantees that there are 14 bytes to skip below.
  ASSERT_EQ(file.size(), 114056u);
  // A bitmap resource is the file without its 14-byte file header.
  EXPECT_EQ(Resource(RT_BITMAP, 1), Bytes(file.begin() + 14, file.end()));
  // Zero for width and height keeps the resource's own size. As a DIB section the bitmap also
  // keeps its own colour depth; otherwise it would be converted to the screen's, and the check for
  // 24 bits would depend on the display.
  HBITMAP banner = static_cast<HBITMAP>(LoadImageW(
      module_, MAKEINTRESOURCEW(1), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  ASSERT_NE(banner, nullptr);
  BITMAP info = {};
  GetObjectW(banner, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 380);
  EXPECT_EQ(info.bmHeight, 100);
  EXPECT_EQ(info.bmBitsPixel, 24);
  DeleteObject(banner);
}

// The renders for denser screens are the generator's PNGs as they are,
// under the ids the window looks them up by.
TEST_F(ExeResources, BannerRendersAreTheArtworksFiles) {
  int renders = 0;
  for (const BannerRender& render : kBannerRenders) {
    if (render.percent == 100) continue;
    ++renders;
    SCOPED_TRACE(std::string(render.resource_name));
    const Bytes file = ReadFile(Asset(std::string(render.resource_name)));
    // A missing file and a missing resource both read as empty and would compare equal, so the
    // file must first prove to have content beyond the 8-byte PNG signature.
    ASSERT_GT(file.size(), 8u);
    EXPECT_EQ(Resource(RT_RCDATA, render.resource_id), file);
  }
  // Without this, a table holding nothing but the 100 percent entry would pass with no comparison
  // made.
  EXPECT_GT(renders, 0);
}

TEST_F(ExeResources, ManifestAsksForCommonControlsSixAndPerMonitorDpi) {
  const Bytes data = Resource(RT_MANIFEST, 1);
  const std::string manifest(data.begin(), data.end());
  // Plain text search, so quotes and spacing must match exactly. ">PerMonitorV2" is left open at
  // the end and lets a list of fallbacks follow, while ">true/pm<" must be the element's whole
  // text.
  for (const char* needle :
       {"name=\"Microsoft.Windows.Common-Controls\"", "version=\"6.0.0.0\"",
        "publicKeyToken=\"6595b64144ccf1df\"", ">PerMonitorV2", ">true/pm<",
        "level=\"asInvoker\""}) {
    EXPECT_NE(manifest.find(needle), std::string::npos) << needle;
  }
}

TEST_F(ExeResources, VersionInformationNamesTheProduct) {
  const std::wstring exe = exe_->wstring();
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  // VerQueryValueW hands out pointers into this block, so it has to outlive fixed, translation and
  // text.
  std::vector<unsigned char> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, block.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\",
                             reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);  // 1.0
  EXPECT_EQ(fixed->dwFileVersionLS, 0u);           // .0.0
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0u);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  // U.S. English with the Unicode character set, and nothing else.
  WORD* translation = nullptr;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translation), &length));
  // The length is in bytes: one pair of 16-bit words, language and code page, takes 4, and a
  // second pair would make it 8.
  ASSERT_EQ(length, 4u);
  EXPECT_EQ(translation[0], 0x0409);
  EXPECT_EQ(translation[1], 0x04B0);

  const std::map<std::wstring, std::wstring> strings = {
      {L"FileVersion", L"1.00"},
      {L"ProductVersion", L"1.00"},
      {L"ProductName", L"Ashveil Launcher"},
      {L"FileDescription", L"Ashveil"},
      {L"InternalName", L"Ashveil Launcher"},
      {L"OriginalFilename", L"Ashveil Launcher.exe"},
      {L"CompanyName", L"---"},
      {L"LegalCopyright", L"Copyright (c) 2027 The Ashveil Launcher authors"},
  };
  for (const auto& [name, value] : strings) {
    wchar_t* text = nullptr;
    // The table's name is the translation pair above in hexadecimal, 0409 followed by 04B0, so the
    // two must change together.
    const std::wstring query = L"\\StringFileInfo\\040904B0\\" + name;
    ASSERT_TRUE(VerQueryValueW(block.data(), query.c_str(),
                               reinterpret_cast<void**>(&text), &length))
        << Utf8(name);
    EXPECT_EQ(std::wstring(text), value) << Utf8(name);
  }
}

}  // namespace
}  // namespace ashveil
