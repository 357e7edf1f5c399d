#include "app/win32/banner_picture.h"

#include <wincodec.h>

#include <cstring>
#include <optional>

#include "app/banner.h"
#include "app/form.h"
#include "app/win32/com_library.h"

namespace ashveil {

BITMAPINFO TopDownInfo(int width, int height) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

namespace {

// CLSID_WICImagingFactory and GUID_WICPixelFormat32bppBGR, spelt out: the
// SDK's definitions live in libraries the exe does not link.
constexpr GUID kImagingFactory = {
    0xcacaf262,
    0x9370,
    0x4615,
    {0xa1, 0x3b, 0x9f, 0x55, 0x39, 0xda, 0x4c, 0x0a}};
constexpr GUID kBlueGreenRedUnused = {
    0x6fddc324,
    0x4e03,
    0x4bfe,
    {0xb1, 0x85, 0x3d, 0x77, 0x76, 0x8d, 0xc9, 0x0e}};

// Holds one reference to a COM object and lets it go with itself.
template <typename Interface>
class ComPointer {
 public:
  ComPointer() = default;
  ~ComPointer() {
    if (object_ != nullptr) object_->Release();
  }
  ComPointer(const ComPointer&) = delete;
  ComPointer& operator=(const ComPointer&) = delete;

  Interface* operator->() const { return object_; }
  Interface* get() const { return object_; }
  // Where a function that makes the object writes it.
  Interface** out() { return &object_; }
  void** out_void() { return reinterpret_cast<void**>(&object_); }

 private:
  Interface* object_ = nullptr;
};

// The PNG `data` as 32-bit pixels (blue, green, red, unused), or nothing
// when the imaging component cannot be had or cannot read it.
std::optional<Pixels> DecodePng(const void* data, DWORD size) {
  const ComLibrary& com = ComLibrary::Get();
  if (com.create_instance == nullptr) return std::nullopt;
  ComPointer<IWICImagingFactory> factory;
  ComPointer<IWICStream> stream;
  ComPointer<IWICBitmapDecoder> decoder;
  ComPointer<IWICBitmapFrameDecode> frame;
  ComPointer<IWICFormatConverter> converter;
  UINT width = 0;
  UINT height = 0;
  if (FAILED(com.create_instance(kImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                 __uuidof(IWICImagingFactory),
                                 factory.out_void())) ||
      FAILED(factory->CreateStream(stream.out())) ||
      FAILED(stream->InitializeFromMemory(
          static_cast<BYTE*>(const_cast<void*>(data)), size)) ||
      FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr,
                                              WICDecodeMetadataCacheOnDemand,
                                              decoder.out())) ||
      FAILED(decoder->GetFrame(0, frame.out())) ||
      FAILED(factory->CreateFormatConverter(converter.out())) ||
      FAILED(converter->Initialize(frame.get(), kBlueGreenRedUnused,
                                   WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom)) ||
      FAILED(converter->GetSize(&width, &height)) || width == 0 ||
      height == 0) {
    return std::nullopt;
  }
  Pixels pixels;
  pixels.width = static_cast<int>(width);
  pixels.height = static_cast<int>(height);
  pixels.bytes.resize(static_cast<std::size_t>(width) * height * 4);
  if (FAILED(converter->CopyPixels(nullptr, width * 4,
                                   static_cast<UINT>(pixels.bytes.size()),
                                   pixels.bytes.data()))) {
    return std::nullopt;
  }
  return pixels;
}

// The render `id` among the exe's resources, decoded.
std::optional<Pixels> RenderPixels(HINSTANCE instance, int id) {
  HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(id), RT_RCDATA);
  if (found == nullptr) return std::nullopt;
  HGLOBAL loaded = LoadResource(instance, found);
  const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (data == nullptr) return std::nullopt;
  return DecodePng(data, SizeofResource(instance, found));
}

// The pixels of `bitmap`, in the same 32-bit layout.
std::optional<Pixels> BitmapPixels(HBITMAP bitmap) {
  BITMAP header = {};
  if (bitmap == nullptr ||
      GetObjectW(bitmap, sizeof header, &header) != sizeof header) {
    return std::nullopt;
  }
  Pixels pixels;
  pixels.width = header.bmWidth;
  pixels.height = header.bmHeight;
  pixels.bytes.resize(static_cast<std::size_t>(pixels.width) * pixels.height *
                      4);
  BITMAPINFO info = TopDownInfo(pixels.width, pixels.height);
  HDC screen = GetDC(nullptr);
  const int rows =
      GetDIBits(screen, bitmap, 0, static_cast<UINT>(pixels.height),
                pixels.bytes.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (rows != pixels.height) return std::nullopt;
  return pixels;
}

HBITMAP ToBitmap(const Pixels& pixels) {
  BITMAPINFO info = TopDownInfo(pixels.width, pixels.height);
  void* bits = nullptr;
  HBITMAP bitmap =
      CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr || bits == nullptr) return bitmap;
  std::memcpy(bits, pixels.bytes.data(), pixels.bytes.size());
  return bitmap;
}

}  // namespace

BannerPictures::BannerPictures(HINSTANCE instance)
    : instance_(instance),
      bitmap_(static_cast<HBITMAP>(
          LoadImageW(instance, MAKEINTRESOURCEW(kBannerRenders[0].resource_id),
                     IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION))) {
  static_assert(kBannerRenders[0].percent == 100, "the bitmap comes first");
}

HBITMAP BannerPictures::ForDpi(int dpi, SIZE* size) {
  const BannerChoice choice =
      ChooseBanner(static_cast<double>(dpi) / kReferenceDpi);
  *size = {kBannerWidth, kBannerHeight};
  if (choice.render->percent == 100 && choice.AsDrawn()) return bitmap_.get();
  if (dpi != picture_dpi_) {
    // Made once for the density, also when it fails: a paint must not
    // try again each time.
    picture_dpi_ = dpi;
    picture_.Reset();
    try {
      std::optional<Pixels> pixels;
      if (choice.render->percent != 100)
        pixels = RenderPixels(instance_, choice.render->resource_id);
      // Without a render the bitmap, made larger, still fills the box.
      if (!pixels) pixels = BitmapPixels(bitmap_.get());
      if (pixels &&
          (pixels->width != choice.width || pixels->height != choice.height)) {
        pixels = ScalePixels(*pixels, choice.width, choice.height);
      }
      if (pixels) picture_.Reset(ToBitmap(*pixels));
    } catch (...) {
      // Out of memory: no exception leaves a window procedure, and the
      // bitmap as it is stands in.
      picture_.Reset();
    }
    picture_size_ = {choice.width, choice.height};
  }
  if (picture_.get() == nullptr) return bitmap_.get();
  *size = picture_size_;
  return picture_.get();
}

}  // namespace ashveil
