/*
 * Turns icon and PNG bytes into Qt ARGB32 images, returning a null QImage rather than failing on
 * short or malformed input. DecodePicture takes a whole PNG or ICO file and keeps the largest
 * image the ICO holds. DecodeIconImage decodes one ICO image, either an embedded PNG or a
 * bottom-up DIB whose AND mask gives transparency. Both hand PNG data to DecodePng, which reads it
 * through libpng's simplified API.
 */
#include "platform/runtime/windows/picture.h"

#include <png.h>

#include <cstring>

namespace {

bool IsPng(const std::uint8_t* data, std::size_t size) {
  static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  return size >= 8 && std::memcmp(data, signature, 8) == 0;
}

bool IsIco(const std::uint8_t* data, std::size_t size) {
  // ICO directory header: reserved 0, type 1 for icons, then a non-zero image count.
  return size >= 6 && ReadLe16(data) == 0 && ReadLe16(data + 2) == 1 && ReadLe16(data + 4) > 0;
}

}  // namespace

QImage DecodePng(const std::uint8_t* data, std::size_t size) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return {};
  // Set after begin and before finish, so libpng converts any PNG colour type to 8-bit BGRA with
  // alpha.
  image.format = PNG_FORMAT_BGRA;
  // BGRA bytes in memory are Qt's ARGB32 on a little-endian machine.
  QImage out(static_cast<int>(image.width), static_cast<int>(image.height), QImage::Format_ARGB32);
  if (out.isNull()) {
    png_image_free(&image);
    return {};
  }
  // The row stride passed is Qt's bytesPerLine, so padded scan lines line up; each failing path
  // frees the png_image before returning.
  if (!png_image_finish_read(&image, nullptr, out.bits(), static_cast<png_int_32>(out.bytesPerLine()), nullptr)) {
    png_image_free(&image);
    return {};
  }
  png_image_free(&image);
  return out;
}

QImage DecodeIconImage(const std::uint8_t* data, std::size_t size) {
  if (IsPng(data, size)) return DecodePng(data, size);
  // At least a 40-byte info header; the palette starts at headerSize, so longer headers are
  // stepped over.
  if (size < 40 || ReadLe32(data) < 40) return {};
  const std::uint32_t headerSize = ReadLe32(data);
  const auto width = static_cast<std::int32_t>(ReadLe32(data + 4));
  // A DIB icon's height counts colour and mask rows together: a stored 32x64 gives a 32x32 image.
  const auto height = static_cast<std::int32_t>(ReadLe32(data + 8)) / 2;  // colour + mask
  const std::uint16_t bits = ReadLe16(data + 14);
  std::uint32_t colours = ReadLe32(data + 32);
  if (width <= 0 || height <= 0 || width > 1024 || height > 1024) return {};
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return {};
  // Example: 4 bits with a colour count of 0 take 16 palette entries of 4 bytes each (blue, green,
  // red, unused), so pixels start 64 bytes after the header.
  if (bits <= 8 && colours == 0) colours = 1u << bits;
  if (bits > 8) colours = 0;
  const std::size_t paletteAt = headerSize;
  const std::size_t pixelsAt = paletteAt + std::size_t{colours} * 4;
  // Rows are padded to 4 bytes: width 20 at 4 bits gives (80 + 31) / 32 * 4 = 12 bytes, and its
  // 1-bit mask row (20 + 31) / 32 * 4 = 4 bytes.
  const std::size_t colourStride = ((std::size_t(width) * bits + 31) / 32) * 4;
  const std::size_t maskStride = ((std::size_t(width) + 31) / 32) * 4;
  const std::size_t maskAt = pixelsAt + colourStride * height;
  // The colour rows must all be present; a cut-short mask is just left out, and no pixel is then
  // masked.
  if (maskAt > size) return {};
  const bool haveMask = maskAt + maskStride * height <= size;

  QImage out(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = data + pixelsAt + colourStride * (height - 1 - y);  // bottom-up
    const std::uint8_t* maskRow = haveMask ? data + maskAt + maskStride * (height - 1 - y) : nullptr;
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < width; ++x) {
      QRgb pixel = 0;
      if (bits == 32) {
        const std::uint8_t* p = row + x * 4;
        pixel = qRgba(p[2], p[1], p[0], p[3]);
      } else if (bits == 24) {
        const std::uint8_t* p = row + x * 3;
        pixel = qRgb(p[2], p[1], p[0]);
      } else {
        std::uint32_t index;
        if (bits == 8)
          index = row[x];
        else if (bits == 4)
          index = (row[x / 2] >> ((x % 2) ? 0 : 4)) & 0x0F;
        else
          index = (row[x / 8] >> (7 - x % 8)) & 1;
        // An index past the palette stays 0, transparent black.
        if (index < colours) {
          const std::uint8_t* c = data + paletteAt + index * 4;
          pixel = qRgb(c[2], c[1], c[0]);
        }
      }
      // The AND mask decides transparency unless 32-bit pixels carry alpha.
      bool masked = maskRow && ((maskRow[x / 8] >> (7 - x % 8)) & 1);
      if (bits != 32 && masked) pixel = 0;
      line[x] = pixel;
    }
  }
  // 32-bit icons without any alpha fall back to the mask.
  if (bits == 32 && haveMask) {
    bool anyAlpha = false;
    for (int y = 0; y < height && !anyAlpha; ++y)
      for (int x = 0; x < width; ++x)
        if (qAlpha(out.pixel(x, y)) != 0) {
          anyAlpha = true;
          break;
        }
    // Only when no pixel has any alpha is the mask used: mask bit 1 becomes transparent, 0 keeps
    // the colour at full alpha.
    if (!anyAlpha)
      for (int y = 0; y < height; ++y) {
        const std::uint8_t* maskRow = data + maskAt + maskStride * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
          bool masked = (maskRow[x / 8] >> (7 - x % 8)) & 1;
          QRgb p = out.pixel(x, y);
          out.setPixel(x, y, masked ? 0 : qRgba(qRed(p), qGreen(p), qBlue(p), 255));
        }
      }
  }
  return out;
}

QImage DecodePicture(const Bytes& bytes) {
  const std::uint8_t* data = bytes.data();
  const std::size_t size = bytes.size();
  if (IsPng(data, size)) return DecodePng(data, size);
  if (!IsIco(data, size)) return {};
  // The largest image of the file (an entry's 0 means 256).
  const std::uint16_t count = ReadLe16(data + 4);
  QImage best;
  for (std::uint16_t i = 0; i < count; ++i) {
    // Each directory entry is 16 bytes after the 6-byte header: its byte length at +8, its offset
    // at +12.
    const std::size_t entry = 6 + std::size_t{i} * 16;
    if (entry + 16 > size) break;
    const std::uint32_t length = ReadLe32(data + entry + 8);
    const std::uint32_t offset = ReadLe32(data + entry + 12);
    // Tested as length > size - offset so that offset + length cannot wrap.
    if (offset > size || length > size - offset) continue;
    QImage image = DecodeIconImage(data + offset, length);
    // By decoded pixel area; a null image has area 0, and on equal areas the earlier entry stays.
    if (!image.isNull() && image.width() * image.height() > best.width() * best.height()) best = image;
  }
  return best;
}
