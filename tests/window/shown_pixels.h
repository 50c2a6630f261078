#pragma once
// The window as the screen holds it against the window painted whole, for
// the tests of partial repaints.
#include <QBackingStore>
#include <QImage>
#include <QPoint>
#include <QWidget>

// The number of pixels where the window as the screen holds it (the offscreen
// platform's backing store, in device pixels, so at any Qt scale) differs
// from the window painted whole; -1 when their sizes differ. The first such
// pixel goes to first.
inline int PixelsUnlikeAWholePaint(QWidget* window, QPoint& first) {
  QPaintDevice* device = window->backingStore()->paintDevice();
  if (device->devType() != QInternal::Image) return -1;
  const QImage shown = static_cast<QImage*>(device)->convertToFormat(QImage::Format_RGB32);
  const QImage whole = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (shown.size() != whole.size()) return -1;
  int differing = 0;
  for (int y = 0; y < whole.height(); ++y)
    for (int x = 0; x < whole.width(); ++x)
      if (shown.pixel(x, y) != whole.pixel(x, y) && differing++ == 0) first = QPoint(x, y);
  return differing;
}
