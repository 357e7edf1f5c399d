#ifndef ASHVEIL_APP_WIN32_GDI_OBJECT_H_
#define ASHVEIL_APP_WIN32_GDI_OBJECT_H_

#include <windows.h>

namespace ashveil {

// Owns one GDI object (font, bitmap, brush) and deletes it with itself.
template <typename Handle>
class GdiObject {
 public:
  GdiObject() = default;
  explicit GdiObject(Handle handle) : handle_(handle) {}
  ~GdiObject() { Reset(); }
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  void Reset(Handle handle = nullptr) {
    if (handle_ != nullptr) DeleteObject(handle_);
    handle_ = handle;
  }
  Handle get() const { return handle_; }

 private:
  Handle handle_ = nullptr;
};

}  // namespace ashveil

#endif  // ASHVEIL_APP_WIN32_GDI_OBJECT_H_
