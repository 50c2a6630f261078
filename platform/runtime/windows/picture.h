#pragma once
// Pictures of windows and controls: PNG (decoded with libpng's simplified
// reading interface) and ICO files (the largest image is used).
#include <QImage>

#include <cstddef>
#include <cstdint>

#include "platform/runtime/text/bytes.h"

// A null image when the bytes are neither a PNG nor an ICO file.
QImage DecodePicture(const Bytes& bytes);
QImage DecodePng(const std::uint8_t* data, std::size_t size);
// One image of an ICO file: a PNG or a DIB (BITMAPINFOHEADER with doubled
// height, colour bits then the AND mask; 1, 4, 8, 24 or 32 bits per pixel).
QImage DecodeIconImage(const std::uint8_t* data, std::size_t size);
