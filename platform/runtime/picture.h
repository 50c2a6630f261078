#pragma once
// Pictures of windows and controls: PNG (decoded with libpng's simplified
// reading interface) and ICO files (the largest image is used).
#include <QImage>

#include "platform/runtime/bytes.h"

// A null image when the bytes are neither a PNG nor an ICO file.
QImage DecodePicture(const Bytes& bytes);
QImage DecodePng(const std::uint8_t* data, std::size_t size);
