#pragma once
// Icons as the Win32 calls hand them around: an opaque handle made from the
// bytes of an icon image. The tray stand-in turns a handle into a picture with
// ImageOfIcon (native_icon_qt.h).
#include <cstdint>

#include "platform/runtime/text/bytes.h"
#include "platform/runtime/windows/window_proc.h"

struct HICON__;
using HICON = HICON__*;

// One image of an ICO file (the bytes an ICONDIRENTRY points at): a DIB
// (BITMAPINFOHEADER, doubled height, colour then AND mask; 1/4/8/24/32 bits)
// or an embedded PNG. Null when the bytes make no image. fIcon and version are
// accepted as Win32 takes them and not looked at.
HICON CreateIconFromResource(const std::uint8_t* bits, DWORD size, BOOL fIcon, DWORD version);

// The first image of a whole ICO file, or a PNG; null when neither.
HICON IconFromPictureBytes(const Bytes& bytes);

// Icons live until the process ends; this only answers as Win32 does.
BOOL DestroyIcon(HICON icon);
