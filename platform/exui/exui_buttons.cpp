// The clickable EX_UI kinds: ButtonEx, SuperbuttonEx, ImagebuttonEx,
// ChoiceboxEx, and the LabelEx beside them.
#include "platform/exui/exui_buttons.h"

#include <QGlyphRun>
#include <QHash>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QStringList>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>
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
    if (ShowsFocusMark()) PaintFocusMark(p, rect(), Accent(this));
  }

 private:
  QString caption_;
};

class SuperbuttonExView : public ControlView {
 public:
  SuperbuttonExView(ControlRef ref, QWidget* parent) : ControlView(ref, parent) { SetClickable(true); }
  void Refresh(const ControlRecord& record) override {
    const PropertyValue picture = record.Get(SuperbuttonEx::Picture);
    const QSize pictureSize = SizeAttribute(record, "picturesize", QSize(24, 24));
    if (picture == pictureValue_ && pictureSize == pictureSize_) {
      TakeCaption(record.Text(SuperbuttonEx::Caption));
      return;
    }
    SetCaption(record.Text(SuperbuttonEx::Caption));
    if (picture != pictureValue_) {
      pictureValue_ = picture;
      picture_ = DecodePicture(picture.AsBytes());
    }
    pictureSize_ = pictureSize;
    update();
  }
  // A tick writes the caption alone.
  bool TakesAlone(std::int32_t number) const override { return number == SuperbuttonEx::Caption; }
  void RefreshProperties(const std::vector<std::pair<std::int32_t, PropertyValue>>& values) override {
    for (const auto& [number, value] : values)
      if (number == SuperbuttonEx::Caption) TakeCaption(value.AsText());
  }
  QString DisplayedText() const override { return Caption(); }
  QRect OpaqueArea() const override { return FaceInterior(rect()); }

 protected:
  // A word of a caption (the text between two spaces), laid out once for as
  // long as it is shown: a tick's new text is one or two new numbers at most.
  struct WordLayout {
    QList<QGlyphRun> glyphs;   // positions from the word's top left
    std::vector<int> offsets;  // where each character starts, and the end
    qreal width = 0;
    QRect ink;  // every pixel its glyphs touch, from the word's top left
  };
  // A line: its words side by side, a space's advance apart.
  struct LineLayout {
    struct Piece {
      std::shared_ptr<const WordLayout> word;
      int x = 0;
    };
    std::vector<Piece> pieces;
    std::vector<int> offsets;  // where each character starts, and the end
    int width = 0;
  };
  // Where the picture and the caption go.
  struct Layout {
    QRect picture;
    QRect text;     // the caption's box, drawn centred in its height
    QRect textInk;  // the lines themselves
    int lineSpacing = 0;
    std::vector<LineLayout> lines;
  };

  // The caption as shown. A caption written while the button is hidden (the
  // window in the tray) is kept as written and converted only when needed.
  const QString& Caption() const {
    if (captionStale_) {
      caption_ = CaptionText(captionGbk_);
      captionStale_ = false;
    }
    return caption_;
  }
  void SetCaption(std::string gbk) {
    captionGbk_ = std::move(gbk);
    captionStale_ = true;
  }
  // A caption change alone: repaint where it was and is, and nothing while
  // hidden (Qt paints the whole button when it shows again).
  void TakeCaption(std::string gbk) {
    if (gbk == captionGbk_) return;
    if (!isVisible()) {
      SetCaption(std::move(gbk));
      return;
    }
    // The layout shown so far is taken over, not copied.
    CurrentLayout();
    const Layout before = std::move(layout_);
    layoutFor_.reset();
    const QString was = Caption();
    SetCaption(std::move(gbk));
    update(ChangedArea(was, before));
  }

  // The layout for what is shown now, measured once per caption.
  const Layout& CurrentLayout() const {
    const LayoutKey key{Caption(), size(), font(), Pressed(), picture_.isNull(), pictureSize_};
    if (!layoutFor_ || !(*layoutFor_ == key)) {
      layout_ = LayOut();
      layoutFor_ = key;
    }
    return layout_;
  }
  // A word laid out once per distinct text: measuring, repainting and
  // painting a tick's caption share it.
  std::shared_ptr<const WordLayout> WordOf(const QString& text) const {
    if (words_.size() > 256) words_.clear();  // the layouts in use hold their own words
    if (auto it = words_.constFind(text); it != words_.constEnd()) return it.value();
    auto word = std::make_shared<WordLayout>();
    QTextLayout layout(text, font(), this);
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    if (textLine.isValid()) {
      textLine.setLineWidth(1e6);
      textLine.setPosition(QPointF(0, 0));
    }
    layout.endLayout();
    if (textLine.isValid()) {
      word->glyphs = layout.glyphRuns();
      word->width = textLine.naturalTextWidth();
      word->ink = InkOf(word->glyphs);
      word->offsets.reserve(static_cast<size_t>(text.size()) + 1);
      for (int i = 0; i <= text.size(); ++i) word->offsets.push_back(static_cast<int>(textLine.cursorToX(i)));
    } else {
      word->offsets.assign(static_cast<size_t>(text.size()) + 1, 0);
    }
    words_.insert(text, word);
    return word;
  }
  // The glyphs' own outlines, rounded out, with kInkSmoothing pixels more
  // on each side for their smoothing.
  static QRect InkOf(const QList<QGlyphRun>& runs) {
    QRectF ink;
    for (const QGlyphRun& run : runs) {
      const QRawFont font = run.rawFont();
      const QList<quint32> glyphs = run.glyphIndexes();
      const QList<QPointF> at = run.positions();
      for (qsizetype i = 0; i < glyphs.size() && i < at.size(); ++i)
        ink |= font.boundingRect(glyphs[i]).translated(at[i]);
    }
    return ink.toAlignedRect().adjusted(-kInkSmoothing, -kInkSmoothing, kInkSmoothing, kInkSmoothing);
  }
  static constexpr int kInkSmoothing = 2;
  // The font's figures, measured once per font: a tick measures nothing.
  struct FontFigures {
    int height = 0;
    int lineSpacing = 0;
    int leading = 0;
    qreal spaceWidth = 0;
  };
  const FontFigures& Figures() const {
    if (wordsFont_ != font()) {
      words_.clear();
      wordsFont_ = font();
      const QFontMetrics metrics = fontMetrics();
      figures_ = {metrics.height(), metrics.lineSpacing(), metrics.leading(),
                  QFontMetricsF(font(), this).horizontalAdvance(QLatin1Char(' '))};
    }
    return figures_;
  }
  // A line from its words; each word starts at a whole pixel.
  LineLayout LineOf(const QString& text) const {
    const qreal spaceWidth = Figures().spaceWidth;
    LineLayout line;
    qreal x = 0;
    qsizetype start = 0;
    for (;;) {
      const qsizetype space = text.indexOf(QLatin1Char(' '), start);
      const qsizetype end = space < 0 ? text.size() : space;
      if (end > start) {
        auto word = WordOf(text.mid(start, end - start));
        const int at = qRound(x);
        for (qsizetype i = 0; i < end - start; ++i) line.offsets.push_back(at + word->offsets[static_cast<size_t>(i)]);
        x = at + word->width;
        line.pieces.push_back({std::move(word), at});
      }
      if (space < 0) break;
      line.offsets.push_back(static_cast<int>(x));
      x += spaceWidth;
      start = space + 1;
    }
    line.offsets.push_back(static_cast<int>(std::ceil(x)));
    line.width = static_cast<int>(std::ceil(x));
    return line;
  }
  Layout LayOut() const {
    Layout layout;
    const FontFigures& metrics = Figures();
    int textWidth = 0;
    for (const QString& text : Caption().split(QLatin1Char('\n'))) {
      layout.lines.push_back(LineOf(text));
      textWidth = std::max(textWidth, layout.lines.back().width);
    }
    const int count = static_cast<int>(layout.lines.size());
    layout.lineSpacing = metrics.lineSpacing;
    const int textHeight = count * metrics.height + (count - 1) * metrics.leading;
    const bool withPicture = !picture_.isNull();
    const int gap = withPicture && !Caption().isEmpty() ? 6 : 0;
    const int pictureWidth = withPicture ? std::min(pictureSize_.width(), height() - 2) : 0;
    const int pictureHeight = withPicture ? std::min(pictureSize_.height(), height() - 2) : 0;
    const int total = pictureWidth + gap + textWidth;
    int x = (width() - total) / 2 + (Pressed() ? 1 : 0);
    const int dy = Pressed() ? 1 : 0;
    if (withPicture) {
      layout.picture = QRect(x, (height() - pictureHeight) / 2 + dy, pictureWidth, pictureHeight);
      x += pictureWidth + gap;
    }
    layout.text = QRect(x, dy, textWidth + 2, height());
    layout.textInk = QRect(x, (height() - textHeight) / 2 + dy, textWidth + 2, textHeight);
    return layout;
  }
  // What a caption change repaints: picture and lines with a margin for
  // glyphs that reach past their advance or their line's height (a sixth of
  // the height: the captions' CJK characters and digits stay well within).
  int GlyphMargin() const { return Figures().height / 6 + 2; }
  QRect ContentRect(const Layout& layout) const {
    const int margin = GlyphMargin();
    return layout.picture.united(layout.textInk).adjusted(-margin, -margin, margin, margin).intersected(rect());
  }
  QRect LineRect(const Layout& layout, std::size_t line) const {
    return QRect(layout.textInk.x(), layout.textInk.y() + static_cast<int>(line) * layout.lineSpacing,
                 layout.textInk.width(), Figures().height);
  }

  // What a caption change repaints, given the caption and layout before it.
  // While the caption's box stays put (a tick rewrites a digit or two of the
  // elapsed time), only the part of each line from its first changed
  // character on, up to the last one where the line keeps its width; so the
  // repaint stays small enough to reach the X server in one short write.
  QRegion ChangedArea(const QString& was, const Layout& before) const {
    const Layout& now = CurrentLayout();
    const QStringList oldLines = was.split(QLatin1Char('\n'));
    const QStringList newLines = Caption().split(QLatin1Char('\n'));
    if (before.picture != now.picture || before.textInk != now.textInk || before.lines.size() != now.lines.size() ||
        oldLines.size() != newLines.size())
      return QRegion(ContentRect(before)).united(ContentRect(now));
    const int margin = GlyphMargin();
    QRegion area;
    for (qsizetype i = 0; i < newLines.size(); ++i) {
      const QString& a = oldLines[i];
      const QString& b = newLines[i];
      if (a == b) continue;
      const LineLayout& wasLine = before.lines[static_cast<size_t>(i)];
      const LineLayout& isLine = now.lines[static_cast<size_t>(i)];
      // The words stay where they were and a number or two changed (a
      // tick within the same width): only the ink of those words.
      if (const auto words = ChangedWordsInk(wasLine, isLine, LineRect(now, static_cast<size_t>(i)).topLeft())) {
        area += words->intersected(rect());
        continue;
      }
      qsizetype prefix = 0;
      while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix]) ++prefix;
      qsizetype suffix = 0;
      while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
             a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
        ++suffix;
      const LineLayout& lineA = wasLine;
      const LineLayout& lineB = isLine;
      const auto at = [](const LineLayout& line, qsizetype n) { return line.offsets[static_cast<size_t>(n)]; };
      const int widthA = lineA.width, widthB = lineB.width;
      // The same width: the common end stays where it was.
      const int end = widthA == widthB ? std::max(at(lineA, a.size() - suffix), at(lineB, b.size() - suffix))
                                       : std::max(widthA, widthB);
      const int start = std::min(at(lineA, prefix), at(lineB, prefix));
      const QRect line = LineRect(now, static_cast<size_t>(i));
      const QRect part(line.x() + start, line.y(), std::max(end - start, 1), line.height());
      area += part.adjusted(-margin, -margin, margin, margin).intersected(rect());
    }
    return area;
  }

  // The ink of the words that differ between two layouts of a line, when
  // every word keeps its place; none when any word moved.
  static std::optional<QRegion> ChangedWordsInk(const LineLayout& was, const LineLayout& is, QPoint line) {
    if (was.pieces.size() != is.pieces.size()) return std::nullopt;
    QRegion ink;
    for (std::size_t k = 0; k < is.pieces.size(); ++k) {
      const LineLayout::Piece& a = was.pieces[k];
      const LineLayout::Piece& b = is.pieces[k];
      if (a.x != b.x) return std::nullopt;
      if (a.word == b.word) continue;
      ink += a.word->ink.translated(line + QPoint(a.x, 0));
      ink += b.word->ink.translated(line + QPoint(b.x, 0));
    }
    return ink;
  }

  void paintEvent(QPaintEvent* event) override {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The face is painted, not copied from an earlier paint: a copy of its
    // gradient differs from a fresh paint in a row here and there.
    PaintFace(p, rect(), {Hovered(), Pressed(), isEnabled(), false}, Accent(this), event->rect());
    const Layout& layout = CurrentLayout();
    if (!layout.picture.isNull() && layout.picture.intersects(event->rect())) p.drawImage(layout.picture, picture_);
    p.setPen(TextColour(isEnabled()));
    // The glyphs laid out once; only the lines that reach the repainted part.
    const int margin = GlyphMargin();
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
      const QRect line = LineRect(layout, i);
      if (!line.adjusted(-margin, -margin, margin, margin).intersects(event->rect())) continue;
      for (const LineLayout::Piece& piece : layout.lines[i].pieces) {
        const QPoint word = line.topLeft() + QPoint(piece.x, 0);
        // A word whose ink lies outside the repainted part changes nothing there.
        if (!piece.word->ink.translated(word).intersects(event->rect())) continue;
        for (const QGlyphRun& run : piece.word->glyphs) p.drawGlyphRun(word, run);
      }
    }
    if (ShowsFocusMark()) PaintFocusMark(p, rect(), Accent(this));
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

  std::string captionGbk_;
  mutable QString caption_;
  mutable bool captionStale_ = false;
  PropertyValue pictureValue_{Bytes{}};
  QImage picture_;
  QSize pictureSize_{24, 24};
  mutable Layout layout_;
  mutable std::optional<LayoutKey> layoutFor_;
  mutable QHash<QString, std::shared_ptr<const WordLayout>> words_;
  mutable QFont wordsFont_;
  mutable FontFigures figures_;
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
    if (ShowsFocusMark()) PaintFocusMark(p, rect(), accent);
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
  QString AccessibleText() const override { return caption_; }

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
    if (ShowsFocusMark()) PaintFocusMark(p, rect().adjusted(-2, -2, 2, 2), accent);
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
