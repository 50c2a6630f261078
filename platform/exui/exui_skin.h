#pragma once
// The one skin of the EX_UI kinds: colours and painting shared by every kind.
// The accent follows the window's skin picture (its title band), so the
// controls match either colour scheme.
#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>

#include "platform/runtime/windows/window_model.h"

namespace exui_skin {

QColor Accent(const QWidget* widget);
// Stores the accent of the top-level widget and repaints its controls.
void SetAccent(QWidget* topLevel, const QColor& accent);
bool HasAccent(const QWidget* topLevel);

QColor TextColour(bool enabled);

struct FaceState {
  bool hovered = false;
  bool pressed = false;
  bool enabled = true;
  bool checked = false;  // a toggle shown pressed
};
// The part of a face painted from r that holds the gradient alone: inside
// the rounded corners (radius 4), the 1 pixel border and its smoothing.
QRect FaceInterior(const QRect& r);
// A rounded button face with border. `exposed`, when given, is the only part
// that needs painting: one well inside the border (a tick's caption) is
// filled alone, with the very pixels a whole paint gives there.
void PaintFace(QPainter& p, const QRectF& r, const FaceState& state, const QColor& accent, const QRect& exposed = {});

// The keyboard focus mark: a dashed rounded frame in the accent, inside r.
void PaintFocusMark(QPainter& p, const QRect& r, const QColor& accent);

// Runs paint clipped to part, in bands of a few rows: Qt's raster engine
// spreads a draw of many rows over its thread pool, which would wake four
// threads at every tick.
void PaintPartInBands(QPainter& p, const QRect& part, const std::function<void(QPainter&)>& paint);

// A caption from the record: GBK to Qt, CR LF as line breaks.
QString CaptionText(const std::string& gbk);

// COLORREF (0x00BBGGRR) as a colour.
QColor FromColorRef(std::int32_t value);

// "W,H" design attribute as a size; fallback when absent or malformed.
QSize SizeAttribute(const ControlRecord& record, const std::string& key, QSize fallback);

}  // namespace exui_skin
