// The kinds that frame and show: WindowEx (the window's skin and title bar),
// MinutesboxEx (the settings panel) and ProgressbarEx.
#include "platform/exui/exui_panels.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

#include <algorithm>
#include <cmath>

#include "platform/exui/exui.h"
#include "platform/exui/exui_internal.h"
#include "platform/exui/exui_skin.h"
#include "platform/runtime/text/gbk_qt.h"
#include "platform/runtime/windows/control_kind.h"
#include "platform/runtime/windows/picture.h"

using namespace exui_skin;

namespace {

constexpr int kTitleBand = 28;
// The corner radius of the progress bar's filled part.
constexpr double kFillRadius = 3.5;

// Draws a skin picture over target keeping its edges (the title band, the
// frame) and stretching the middle; only the pieces that reach `part` when
// one is given.
void PaintNineSlice(QPainter& p, const QRect& target, const QImage& skin, QMargins m, const QRect& part = {}) {
  const QRect src = skin.rect();
  if (src.width() <= m.left() + m.right() || src.height() <= m.top() + m.bottom()) {
    p.drawImage(target, skin);
    return;
  }
  const int xs[4] = {0, m.left(), src.width() - m.right(), src.width()};
  const int ys[4] = {0, m.top(), src.height() - m.bottom(), src.height()};
  const int xt[4] = {target.left(), target.left() + m.left(), target.right() + 1 - m.right(), target.right() + 1};
  const int yt[4] = {target.top(), target.top() + m.top(), target.bottom() + 1 - m.bottom(), target.bottom() + 1};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      QRect s(QPoint(xs[col], ys[row]), QPoint(xs[col + 1] - 1, ys[row + 1] - 1));
      QRect t(QPoint(xt[col], yt[row]), QPoint(xt[col + 1] - 1, yt[row + 1] - 1));
      if (s.isValid() && t.isValid() && (part.isNull() || t.intersects(part))) p.drawImage(t, skin, s);
    }
}

bool IsOpaque(const QImage& image) {
  if (!image.hasAlphaChannel()) return true;
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < argb.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x)
      if (qAlpha(row[x]) != 255) return false;
  }
  return true;
}

class WindowExView : public ControlView {
 public:
  WindowExView(ControlRef ref, QWidget* parent) : ControlView(ref, parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);  // no skin yet: the plain fill
  }

  void Refresh(const ControlRecord& record) override {
    Bytes skin = record.Get(WindowEx::SkinPicture).AsBytes();
    if (skin != skinBytes_) {
      skinBytes_ = skin;
      skin_ = DecodePicture(skin);
      // The title band's colour is the accent of every control of the window.
      if (!skin_.isNull())
        SetAccent(window(), QColor(skin_.pixel(skin_.width() / 2, std::min(14, skin_.height() - 1))));
      // An opaque skin (or the plain fill without one) covers every pixel, so
      // Qt need not fill the window's background beneath it first: at every
      // size change of the window, a second pass over all of its pixels.
      setAttribute(Qt::WA_OpaquePaintEvent, skin_.isNull() || IsOpaque(skin_));
    }
    Bytes icon = record.Get(WindowEx::WindowIcon).AsBytes();
    if (icon != iconBytes_) {
      iconBytes_ = icon;
      icon_ = DecodePicture(icon);
    }
    title_ = CaptionText(record.Attribute("caption").AsText());
    update();
  }
  QString DisplayedText() const override { return title_; }

 protected:
  QRect CloseBox() const { return QRect(width() - 34, 1, 33, kTitleBand - 1); }
  QRect MinimiseBox() const { return QRect(width() - 67, 1, 33, kTitleBand - 1); }

  void paintEvent(QPaintEvent* event) override {
    const bool titleBand = event->rect().intersects(QRect(0, 0, width(), kTitleBand));
    // A part behind a control that changed (a tick's caption, the bar's new
    // end), none where a control paints over it opaquely anyway.
    QRegion behind;
    if (!skin_.isNull() && event->rect() != rect()) {
      behind = event->region().subtracted(OpaqueControlsArea());
      // All of it under a control (every caption tick): no painter at all.
      if (behind.isEmpty() && !titleBand) return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QColor accent = Accent(this);
    if (!skin_.isNull()) {
      const QRect part = event->rect();
      if (part == rect()) {
        // In bands too: at every step of the window's grow, a draw spread
        // over the engine's threads cost more in waking them than in drawing.
        PaintPartInBands(p, rect(), [this](QPainter& painter) {
          PaintNineSlice(painter, rect(), skin_, QMargins(2, kTitleBand + 1, 2, 2));
        });
      } else {
        // Stretching clipped to a part gives the very pixels of a whole
        // paint there.
        for (const QRect& piece : behind)
          PaintPartInBands(p, piece, [this, &piece](QPainter& painter) {
            PaintNineSlice(painter, rect(), skin_, QMargins(2, kTitleBand + 1, 2, 2), piece);
          });
      }
    } else {
      p.fillRect(rect(), QColor(0xf4, 0xf7, 0xfa));
      p.fillRect(QRect(0, 0, width(), kTitleBand), accent);
      p.setPen(accent.darker(120));
      p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    // A part below the title band (every tick's) needs nothing more.
    if (!titleBand) return;
    int x = 7;
    if (!icon_.isNull()) {
      p.drawImage(QRect(x, (kTitleBand - 16) / 2, 16, 16), icon_);
      x += 22;
    }
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(Qt::white);
    p.drawText(QRect(x, 0, width() - x - 70, kTitleBand), Qt::AlignVCenter | Qt::AlignLeft, title_);
    // Minimise and close.
    p.setRenderHint(QPainter::Antialiasing, true);
    if (hoverBox_ == 1) p.fillRect(MinimiseBox(), QColor(255, 255, 255, 60));
    if (hoverBox_ == 2) p.fillRect(CloseBox(), QColor(0xe8, 0x3b, 0x3b));
    p.setPen(QPen(Qt::white, 1.6));
    const QPointF m = QRectF(MinimiseBox()).center();
    p.drawLine(QPointF(m.x() - 5, m.y() + 4), QPointF(m.x() + 5, m.y() + 4));
    const QPointF c = QRectF(CloseBox()).center();
    p.drawLine(QPointF(c.x() - 5, c.y() - 5), QPointF(c.x() + 5, c.y() + 5));
    p.drawLine(QPointF(c.x() - 5, c.y() + 5), QPointF(c.x() + 5, c.y() - 5));
  }

  void mouseMoveEvent(QMouseEvent* event) override {
    const QPoint at = event->position().toPoint();
    const int box = CloseBox().contains(at) ? 2 : MinimiseBox().contains(at) ? 1 : 0;
    if (box != hoverBox_) {
      hoverBox_ = box;
      update();
    }
  }
  void leaveEvent(QEvent* event) override {
    ControlView::leaveEvent(event);
    hoverBox_ = 0;
    update();
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    pressedBox_ = CloseBox().contains(at) ? 2 : MinimiseBox().contains(at) ? 1 : 0;
    if (pressedBox_ == 0 && at.y() < kTitleBand && window()->windowHandle())
      window()->windowHandle()->startSystemMove();
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    const int box = pressedBox_;
    pressedBox_ = 0;
    if (box == 2 && CloseBox().contains(at)) {
      // The close button asks to close; the program hears CloseRequested.
      HWND handle = NativeHandleOf(Ref().window);
      if (handle) SendMessageA(handle, WM_CLOSE, 0, 0);
    } else if (box == 1 && MinimiseBox().contains(at)) {
      WriteControlProperty(ControlRef{Ref().window, 0}, WindowProperty::WindowState, WindowStateValue::Minimised);
    }
  }

 private:
  // Where shown controls stacked above the skin cover it with opaque pixels.
  QRegion OpaqueControlsArea() const {
    QRegion area;
    if (parentWidget() == nullptr) return area;
    const QObjectList& siblings = parentWidget()->children();
    for (qsizetype i = siblings.indexOf(const_cast<WindowExView*>(this)) + 1; i > 0 && i < siblings.size(); ++i) {
      const auto* view = dynamic_cast<const ControlView*>(siblings[i]);
      if (view != nullptr && view->isVisible()) area += view->OpaqueArea().translated(view->pos() - pos());
    }
    return area;
  }
  Bytes skinBytes_;
  QImage skin_;
  Bytes iconBytes_;
  QImage icon_;
  QString title_;
  int hoverBox_ = 0;
  int pressedBox_ = 0;
};

class MinutesboxExView : public ControlView {
 public:
  using ControlView::ControlView;
  void Refresh(const ControlRecord& record) override {
    caption_ = CaptionText(record.Text(MinutesboxEx::Caption));
    Bytes icon = record.Attribute("icon").AsBytes();
    if (icon != iconBytes_) {
      iconBytes_ = icon;
      icon_ = DecodePicture(icon);
    }
    iconSize_ = SizeAttribute(record, "iconsize", QSize(32, 32));
    update();
  }
  QString DisplayedText() const override { return caption_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QColor accent = Accent(this);
    const int header = std::max(iconSize_.height(), fontMetrics().height()) + 4;
    QRectF frame = QRectF(rect()).adjusted(0.5, header / 2.0, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(frame, 6, 6);
    p.fillPath(path, QColor(255, 255, 255, 150));
    int x = 10;
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    const int labelWidth = (icon_.isNull() ? 0 : iconSize_.width() + 4) + fm.horizontalAdvance(caption_) + 8;
    // The caption interrupts the frame's top edge.
    p.save();
    p.setClipRegion(QRegion(rect()).subtracted(QRegion(x - 4, 0, labelWidth, header)));
    p.setPen(QPen(accent.lighter(140), 1));
    p.drawPath(path);
    p.restore();
    if (!icon_.isNull()) {
      p.drawImage(QRect(x, 1, iconSize_.width(), iconSize_.height()), icon_);
      x += iconSize_.width() + 4;
    }
    p.setFont(bold);
    p.setPen(accent.darker(130));
    p.drawText(QRect(x, 0, width() - x, header), Qt::AlignVCenter | Qt::AlignLeft, caption_);
  }

 private:
  QString caption_;
  Bytes iconBytes_;
  QImage icon_;
  QSize iconSize_{32, 32};
};

class ProgressbarExView : public ControlView {
 public:
  using ControlView::ControlView;
  void Refresh(const ControlRecord& record) override {
    const double before = FilledWidth();
    value_ = record.Int(ProgressbarEx::Value);
    minimum_ = record.Int(ProgressbarEx::Minimum);
    maximum_ = record.Int(ProgressbarEx::Maximum);
    RepaintEnd(before);
  }
  // A tick writes the value and the maximum alone.
  bool TakesAlone(std::int32_t number) const override {
    return number == ProgressbarEx::Value || number == ProgressbarEx::Minimum || number == ProgressbarEx::Maximum;
  }
  void RefreshProperties(const std::vector<std::pair<std::int32_t, PropertyValue>>& values) override {
    const double before = FilledWidth();
    for (const auto& [number, value] : values) {
      if (number == ProgressbarEx::Value) value_ = value.AsInt();
      if (number == ProgressbarEx::Minimum) minimum_ = value.AsInt();
      if (number == ProgressbarEx::Maximum) maximum_ = value.AsInt();
    }
    RepaintEnd(before);
  }
  QString DisplayedText() const override { return QString::number(Fraction(), 'f', 3); }

 protected:
  // 0..1; a maximum not above the minimum shows empty.
  double Fraction() const {
    if (maximum_ <= minimum_) return 0;
    double f = (static_cast<double>(value_) - minimum_) / (static_cast<double>(maximum_) - minimum_);
    return std::clamp(f, 0.0, 1.0);
  }
  // The filled part's rectangle for the current values.
  // Its width is whole pixels: the end then moves, and the bar repaints,
  // only when it reaches a new column, not at every tick of a long phase
  // (a 52-minute phase moves it a column every 4.6 s).
  QRectF FilledRect() const {
    QRectF filled = QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5);
    filled.setWidth(std::floor(filled.width() * Fraction()));
    return filled;
  }
  // Where the filled part ends; 0 when nothing is filled.
  double FilledWidth() const { return FilledRect().width() > 0 ? FilledRect().right() : 0; }
  // A tick writes the bar every second, but its end moves a pixel only
  // every few seconds: repaint only the columns around the old and the new
  // end (the rounded end and its smoothing reach 4 pixels).
  void RepaintEnd(double before) {
    const double after = FilledWidth();
    if (before == after) return;
    // A filled part narrower than its two rounded ends changes shape as a
    // whole: then from the bar's start.
    const double narrower = std::min(before, after);
    const int left = narrower < 2.5 + 2 * kFillRadius + 1 ? 0 : static_cast<int>(std::floor(narrower)) - 5;
    const int right = static_cast<int>(std::ceil(std::max(before, after))) + 5;
    update(QRect(left, 0, right - left, height()).intersected(rect()));
  }
  void paintEvent(QPaintEvent* event) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor accent = Accent(this);
    // A tick repaints a few columns; the outlines are cut short a little
    // beyond them, so the rasterizer walks a short outline instead of the
    // whole bar's (most of a tick's cost), with the same pixels there.
    const QRect part = event->rect();
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(CutTo(track, part), 5, 5);
    p.fillPath(path, QColor(255, 255, 255, 210));
    if (const QRectF filled = FilledRect(); filled.width() > 0) {
      QLinearGradient g(filled.topLeft(), filled.bottomLeft());
      g.setColorAt(0, accent.lighter(135));
      g.setColorAt(1, accent);
      QPainterPath bar;
      bar.addRoundedRect(CutTo(filled, part), kFillRadius, kFillRadius);
      p.fillPath(bar, g);
    }
    p.setPen(QPen(accent.lighter(130), 1));
    p.drawPath(path);
  }

 private:
  // r with its left and right ends moved in to a little beyond part, when
  // they lie further out: what the rounded ends (radius 5) and their
  // smoothing paint then stays outside part.
  static QRectF CutTo(const QRectF& r, const QRect& part) {
    constexpr qreal kReach = 12;
    QRectF cut = r;
    if (part.left() - kReach > cut.left()) cut.setLeft(part.left() - kReach);
    if (part.right() + 1 + kReach < cut.right()) cut.setRight(part.right() + 1 + kReach);
    return cut;
  }

  std::int32_t value_ = 0;
  std::int32_t minimum_ = 0;
  std::int32_t maximum_ = 100;
};

}  // namespace

void RegisterExuiPanels() {
  ControlKind window;
  window.name = WindowEx::Kind;
  window.defaults = {{WindowEx::SkinPicture, Bytes{}}, {WindowEx::WindowIcon, Bytes{}}};
  window.coversWindow = true;
  window.createView = [](ControlRef ref, QWidget* parent) -> ControlView* { return new WindowExView(ref, parent); };
  RegisterControlKind(std::move(window));

  ControlKind group;
  group.name = MinutesboxEx::Kind;
  group.defaults = {{MinutesboxEx::Caption, ""}, {MinutesboxEx::ElementVisible, 1}};
  group.elementVisible = MinutesboxEx::ElementVisible;
  group.createView = [](ControlRef ref, QWidget* parent) -> ControlView* { return new MinutesboxExView(ref, parent); };
  RegisterControlKind(std::move(group));

  ControlKind progress;
  progress.name = ProgressbarEx::Kind;
  progress.defaults = {{ProgressbarEx::Value, 0}, {ProgressbarEx::Minimum, 0}, {ProgressbarEx::Maximum, 100}};
  progress.createView = [](ControlRef ref, QWidget* parent) -> ControlView* {
    return new ProgressbarExView(ref, parent);
  };
  RegisterControlKind(std::move(progress));
}
