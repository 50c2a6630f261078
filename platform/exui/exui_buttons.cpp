// The clickable EX_UI kinds: ButtonEx, SuperbuttonEx, ImagebuttonEx,
// ChoiceboxEx, and the LabelEx beside them.
#include "platform/exui/exui_buttons.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/exui/exui.h"
#include "platform/exui/exui_internal.h"
#include "platform/exui/exui_skin.h"
#include "platform/runtime/windows/control_kind.h"
#include "platform/runtime/windows/picture.h"

using namespace exui_skin;

namespace {

class ButtonExView : public ControlView {
 public:
  ButtonExView(ControlRef ref, QWidget* parent) : ControlView(ref, parent) {
    SetClickable(true);
    setAttribute(Qt::WA_Hover);
  }
  void Refresh(const ControlRecord& record) override {
    caption_ = CaptionText(record.Text(ButtonEx::Caption));
    update();
  }
  QString DisplayedText() const override { return caption_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    PaintFace(p, rect(), {Hovered(), Pressed(), isEnabled(), false}, Accent(this));
    p.setPen(TextColour(isEnabled()));
    p.drawText(rect().translated(0, Pressed() ? 1 : 0), Qt::AlignCenter, caption_);
  }

 private:
  QString caption_;
};

class SuperbuttonExView : public ControlView {
 public:
  SuperbuttonExView(ControlRef ref, QWidget* parent) : ControlView(ref, parent) { SetClickable(true); }
  void Refresh(const ControlRecord& record) override {
    const QString caption = CaptionText(record.Text(SuperbuttonEx::Caption));
    Bytes picture = record.Get(SuperbuttonEx::Picture).AsBytes();
    const QSize pictureSize = SizeAttribute(record, "picturesize", QSize(24, 24));
    if (picture == pictureBytes_ && pictureSize == pictureSize_) {
      // A tick changes the caption alone: repaint where it was and is.
      if (caption == caption_) return;
      if (!isVisible()) {  // hidden to the tray: nothing to measure
        caption_ = caption;
        return;
      }
      const Layout before = CurrentLayout();
      const QString was = caption_;
      caption_ = caption;
      update(ChangedArea(was, before));
      return;
    }
    caption_ = caption;
    if (picture != pictureBytes_) {
      pictureBytes_ = picture;
      picture_ = DecodePicture(picture);
    }
    pictureSize_ = pictureSize;
    update();
  }
  QString DisplayedText() const override { return caption_; }
  QRect OpaqueArea() const override { return FaceInterior(rect()); }

 protected:
  // Where the picture and the caption go.
  struct Layout {
    QRect picture;
    QRect text;     // the caption's box, drawn centred in its height
    QRect textInk;  // the lines themselves
  };
  // The layout for what is shown now, measured once per caption: a tick
  // would otherwise lay the text out three times (before, after, painting).
  const Layout& CurrentLayout() const {
    const LayoutKey key{caption_, size(), font(), Pressed(), picture_.isNull(), pictureSize_};
    if (!layoutFor_ || !(*layoutFor_ == key)) {
      layout_ = LayOut();
      layoutFor_ = key;
    }
    return layout_;
  }
  Layout LayOut() const {
    Layout layout;
    const QRect text = fontMetrics().boundingRect(QRect(0, 0, width(), height()), Qt::AlignCenter, caption_);
    const bool withPicture = !picture_.isNull();
    const int gap = withPicture && !caption_.isEmpty() ? 6 : 0;
    const int pictureWidth = withPicture ? std::min(pictureSize_.width(), height() - 2) : 0;
    const int pictureHeight = withPicture ? std::min(pictureSize_.height(), height() - 2) : 0;
    const int total = pictureWidth + gap + text.width();
    int x = (width() - total) / 2 + (Pressed() ? 1 : 0);
    const int dy = Pressed() ? 1 : 0;
    if (withPicture) {
      layout.picture = QRect(x, (height() - pictureHeight) / 2 + dy, pictureWidth, pictureHeight);
      x += pictureWidth + gap;
    }
    layout.text = QRect(x, dy, text.width() + 2, height());
    layout.textInk = QRect(x, text.y() + dy, text.width() + 2, text.height());
    return layout;
  }
  // What a caption change repaints: picture and lines with a margin for
  // glyphs that reach past their advance.
  int GlyphMargin() const { return fontMetrics().height() / 2 + 2; }
  QRect ContentRect(const Layout& layout) const {
    const int margin = GlyphMargin();
    return layout.picture.united(layout.textInk).adjusted(-margin, -margin, margin, margin).intersected(rect());
  }
  // Where the characters of a caption line start. The captions are CJK,
  // digits and spaces, one glyph each, so the font's advances are summed
  // (shaping the line for every offset cost more than the repaint); a line
  // that needs real shaping is measured whole each time. Summed and rounded
  // advances stray by a pixel or two at most, well within GlyphMargin.
  class LineOffsets {
   public:
    LineOffsets(const QString& line, const QFontMetrics& metrics) : line_(line), metrics_(metrics) {
      offsets_.reserve(static_cast<size_t>(line.size()) + 1);
      offsets_.push_back(0);
      for (const QChar c : line) {
        if (c.isSurrogate() || c.isMark() || c.direction() == QChar::DirR || c.direction() == QChar::DirAL) {
          offsets_.clear();
          return;
        }
        offsets_.push_back(offsets_.back() + metrics.horizontalAdvance(c));
      }
    }
    // From the line's start to its character n.
    int At(qsizetype n) const {
      return offsets_.empty() ? metrics_.horizontalAdvance(line_.left(n)) : offsets_[static_cast<size_t>(n)];
    }

   private:
    const QString& line_;
    const QFontMetrics& metrics_;
    std::vector<int> offsets_;
  };

  // What a caption change repaints, given the caption and layout before it.
  // While the caption's box stays put (a tick rewrites a digit or two of the
  // elapsed time), only the part of each line from its first changed
  // character on, up to the last one where the line keeps its width; so the
  // repaint stays small enough to reach the X server in one short write.
  QRegion ChangedArea(const QString& was, const Layout& before) const {
    const Layout& now = CurrentLayout();
    const QStringList oldLines = was.split(QLatin1Char('\n'));
    const QStringList newLines = caption_.split(QLatin1Char('\n'));
    if (before.picture != now.picture || before.textInk != now.textInk || oldLines.size() != newLines.size())
      return QRegion(ContentRect(before)).united(ContentRect(now));
    const QFontMetrics metrics = fontMetrics();
    const int margin = GlyphMargin();
    const int lineHeight = now.textInk.height() / static_cast<int>(newLines.size());
    QRegion area;
    for (qsizetype i = 0; i < newLines.size(); ++i) {
      const QString& a = oldLines[i];
      const QString& b = newLines[i];
      if (a == b) continue;
      qsizetype prefix = 0;
      while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix]) ++prefix;
      qsizetype suffix = 0;
      while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
             a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
        ++suffix;
      const LineOffsets offsetsA(a, metrics), offsetsB(b, metrics);
      const int widthA = offsetsA.At(a.size()), widthB = offsetsB.At(b.size());
      // The same width: the common end stays where it was.
      const int end = widthA == widthB ? std::max(offsetsA.At(a.size() - suffix), offsetsB.At(b.size() - suffix))
                                       : std::max(widthA, widthB);
      const int start = offsetsB.At(prefix);
      const QRect part(now.textInk.x() + start, now.textInk.y() + static_cast<int>(i) * lineHeight,
                       std::max(end - start, 1), lineHeight);
      area += part.adjusted(-margin, -margin, margin, margin).intersected(rect());
    }
    return area;
  }

  void paintEvent(QPaintEvent* event) override {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The face is painted, not copied from an earlier paint: a copy of its
    // gradient differs from a fresh paint in a row here and there.
    PaintFace(p, rect(), {Hovered(), Pressed(), isEnabled(), false}, Accent(this), event->rect());
    const Layout& layout = CurrentLayout();
    if (!layout.picture.isNull()) p.drawImage(layout.picture, picture_);
    p.setPen(TextColour(isEnabled()));
    p.drawText(layout.text, Qt::AlignVCenter | Qt::AlignLeft, caption_);
  }

 private:
  // What the layout depends on.
  struct LayoutKey {
    QString caption;
    QSize size;
    QFont font;
    bool pressed;
    bool withoutPicture;
    QSize pictureSize;
    bool operator==(const LayoutKey&) const = default;
  };

  QString caption_;
  Bytes pictureBytes_;
  QImage picture_;
  QSize pictureSize_{24, 24};
  mutable Layout layout_;
  mutable std::optional<LayoutKey> layoutFor_;
};

// The settings switch: a toggle look, flipped by the program, not by the click.
class ImagebuttonExView : public ControlView {
 public:
  ImagebuttonExView(ControlRef ref, QWidget* parent) : ControlView(ref, parent) { SetClickable(true); }
  void Refresh(const ControlRecord& record) override {
    pressedLook_ = record.Int(ImagebuttonEx::Pressed) != 0;
    update();
  }
  QString DisplayedText() const override { return pressedLook_ ? QStringLiteral("pressed") : QString(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor accent = Accent(this);
    PaintFace(p, rect(), {Hovered(), Pressed(), isEnabled(), pressedLook_}, accent);
    // Three sliders: the mark of settings.
    const QColor ink = pressedLook_ ? QColor(Qt::white) : accent.darker(110);
    const qreal left = width() / 2.0 - 8, right = width() / 2.0 + 8;
    const qreal knobs[3] = {right - 4, left + 4, right - 7};
    for (int i = 0; i < 3; ++i) {
      const qreal y = height() / 2.0 + (i - 1) * 5;
      p.setPen(QPen(ink, 1.4));
      p.drawLine(QPointF(left, y), QPointF(right, y));
      p.setBrush(ink);
      p.drawEllipse(QPointF(knobs[i], y), 2.0, 2.0);
    }
  }

 private:
  bool pressedLook_ = false;
};

// A check box: the user's click flips CheckState, then Click is raised.
class ChoiceboxExView : public ControlView {
 public:
  ChoiceboxExView(ControlRef ref, QWidget* parent) : ControlView(ref, parent) { SetClickable(true); }
  void Refresh(const ControlRecord& record) override {
    caption_ = CaptionText(record.Text(ChoiceboxEx::Caption));
    checked_ = record.Int(ChoiceboxEx::CheckState) != 0;
    update();
  }
  QString DisplayedText() const override {
    return (checked_ ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + caption_;
  }

 protected:
  void OnUserClick() override {
    EditControlRecord(Ref(), [](ControlRecord& r) {
      r.properties[ChoiceboxEx::CheckState] = r.Int(ChoiceboxEx::CheckState) != 0 ? 0 : 1;
      return true;
    });
    checked_ = !checked_;
    update();
    RaiseControlEvent(Ref(), ExuiEvent::Click);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor accent = Accent(this);
    const int side = 14;
    QRectF box(1.5, (height() - side) / 2.0, side, side);
    QPainterPath path;
    path.addRoundedRect(box, 3, 3);
    if (checked_) {
      p.fillPath(path, isEnabled() ? accent : QColor(0xb8, 0xc0, 0xc8));
      p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      QPolygonF tick;
      tick << QPointF(box.left() + 3.2, box.center().y() + 0.2) << QPointF(box.left() + 6, box.bottom() - 3.6)
           << QPointF(box.right() - 3, box.top() + 3.6);
      p.drawPolyline(tick);
    } else {
      p.fillPath(path, Hovered() ? accent.lighter(185) : QColor(Qt::white));
      p.setPen(QPen(Hovered() ? accent : QColor(0x8a, 0x9b, 0xad), 1));
      p.drawPath(path);
    }
    p.setPen(TextColour(isEnabled()));
    p.drawText(QRect(side + 6, 0, width() - side - 6, height()), Qt::AlignVCenter | Qt::AlignLeft, caption_);
  }

 private:
  QString caption_;
  bool checked_ = false;
};

class LabelExView : public ControlView {
 public:
  using ControlView::ControlView;
  void Refresh(const ControlRecord& record) override {
    caption_ = CaptionText(record.Text(LabelEx::Caption));
    update();
  }
  QString DisplayedText() const override { return caption_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(TextColour(isEnabled()));
    p.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft, caption_);
  }

 private:
  QString caption_;
};

template <typename View>
std::function<ControlView*(ControlRef, QWidget*)> Make() {
  return [](ControlRef ref, QWidget* parent) -> ControlView* { return new View(ref, parent); };
}

}  // namespace

void RegisterExuiButtons() {
  RegisterControlKind(
      {.name = ButtonEx::Kind,
       .defaults = {{ButtonEx::Caption, ""}, {ButtonEx::ElementVisible, 1}, {ButtonEx::ElementDisabled, 0}},
       .elementVisible = ButtonEx::ElementVisible,
       .elementDisabled = ButtonEx::ElementDisabled,
       .createView = Make<ButtonExView>()});
  RegisterControlKind({.name = SuperbuttonEx::Kind,
                       .defaults = {{SuperbuttonEx::Caption, ""},
                                    {SuperbuttonEx::Picture, Bytes{}},
                                    {SuperbuttonEx::ElementVisible, 1}},
                       .elementVisible = SuperbuttonEx::ElementVisible,
                       .createView = Make<SuperbuttonExView>()});
  RegisterControlKind({.name = ImagebuttonEx::Kind,
                       .defaults = {{ImagebuttonEx::Pressed, 0}},
                       .createView = Make<ImagebuttonExView>()});
  RegisterControlKind(
      {.name = ChoiceboxEx::Kind,
       .defaults = {{ChoiceboxEx::Caption, ""}, {ChoiceboxEx::CheckState, 0}, {ChoiceboxEx::ElementVisible, 1}},
       .elementVisible = ChoiceboxEx::ElementVisible,
       .createView = Make<ChoiceboxExView>()});
  RegisterControlKind({.name = LabelEx::Kind, .defaults = {{LabelEx::Caption, ""}}, .createView = Make<LabelExView>()});
}
