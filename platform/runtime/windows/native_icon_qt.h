#pragma once
// The Qt side of icon handles.
#include <QImage>

#include "platform/runtime/windows/native_icon.h"

// The picture of an icon handle; a null image for a null or unknown handle.
QImage ImageOfIcon(HICON icon);
// A handle for a picture (kept until the process ends); null for a null image.
HICON IconFromImage(const QImage& image);
