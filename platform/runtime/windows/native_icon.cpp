#include "platform/runtime/windows/native_icon.h"

#include <deque>
#include <mutex>

#include "platform/runtime/windows/native_icon_qt.h"
#include "platform/runtime/windows/picture.h"

// An icon handle points at one of these; they are never freed, so a handle
// stays valid for the life of the process.
struct HICON__ {
  QImage image;
};

namespace {

std::mutex iconMutex;
std::deque<HICON__> icons;  // a deque keeps addresses stable

HICON Keep(QImage image) {
  if (image.isNull()) return nullptr;
  std::lock_guard<std::mutex> lock(iconMutex);
  icons.push_back(HICON__{std::move(image)});
  return &icons.back();
}

}  // namespace

HICON CreateIconFromResource(const std::uint8_t* bits, DWORD size, BOOL, DWORD) {
  if (!bits || size == 0) return nullptr;
  return Keep(DecodeIconImage(bits, size));
}

HICON IconFromPictureBytes(const Bytes& bytes) { return Keep(DecodePicture(bytes)); }

BOOL DestroyIcon(HICON icon) { return icon ? 1 : 0; }

QImage ImageOfIcon(HICON icon) {
  if (!icon) return {};
  std::lock_guard<std::mutex> lock(iconMutex);
  return icon->image;
}

HICON IconFromImage(const QImage& image) { return Keep(image); }
