#include "platform/exui/exui_skin.h"

#include <QLinearGradient>
#include <QPainterPath>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "platform/runtime/text/conversions.h"
#include "platform/runtime/text/gbk_qt.h"

namespace exui_skin {

namespace {

// The accent of each top-level widget that has one (UI thread). Kept here
// rather than as a dynamic property: every paint asks, and a property is
// looked up by its name.
std::unordered_map<const QWidget*, QColor>& Accents() {
  static std::unordered_map<const QWidget*, QColor> accents;
  return accents;
}

}  // namespace

QColor Accent(const QWidget* widget) {
  if (widget != nullptr) {
    const auto& accents = Accents();
    if (auto it = accents.find(widget->window()); it != accents.end()) return it->second;
  }
  return QColor(0x23, 0x89, 0xD0);
}

bool HasAccent(const QWidget* topLevel) { return Accents().count(topLevel) != 0; }

void SetAccent(QWidget* topLevel, const QColor& accent) {
  if (!topLevel) return;
  auto& accents = Accents();
  auto it = accents.find(topLevel);
  if (it != accents.end() && it->second == accent) return;
  if (it == accents.end()) QObject::connect(topLevel, &QObject::destroyed, [topLevel] { Accents().erase(topLevel); });
  accents[topLevel] = accent;
  for (QWidget* child : topLevel->findChildren<QWidget*>()) child->update();
}

QColor TextColour(bool enabled) { return enabled ? QColor(0x22, 0x2f, 0x3e) : QColor(0x9a, 0xa3, 0xad); }

QRect FaceInterior(const QRect& r) { return r.adjusted(6, 6, -6, -6); }

void PaintFace(QPainter& p, const QRectF& r, const FaceState& state, const QColor& accent, const QRect& exposed) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  QRectF box = r.adjusted(0.5, 0.5, -0.5, -0.5);
  QLinearGradient fill(box.topLeft(), box.bottomLeft());
  QColor border;
  if (!state.enabled) {
    fill.setColorAt(0, QColor(0xf4, 0xf5, 0xf7));
    fill.setColorAt(1, QColor(0xe9, 0xeb, 0xee));
    border = QColor(0xc8, 0xcd, 0xd3);
  } else if (state.checked || state.pressed) {
    QColor top = state.checked ? accent.lighter(115) : QColor(0xdf, 0xe6, 0xee);
    QColor bottom = state.checked ? accent : QColor(0xf3, 0xf6, 0xf9);
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    border = accent.darker(115);
  } else {
    fill.setColorAt(0, QColor(0xff, 0xff, 0xff));
    fill.setColorAt(1, state.hovered ? accent.lighter(185) : QColor(0xea, 0xef, 0xf4));
    border = state.hovered ? accent : QColor(0x9c, 0xae, 0xc0);
  }
  // Stroking the whole outline would cost more than such a part itself.
  if (!exposed.isEmpty() && FaceInterior(r.toRect()).contains(exposed)) {
    p.fillRect(exposed, fill);
    p.restore();
    return;
  }
  QPainterPath path;
  path.addRoundedRect(box, 4, 4);
  p.fillPath(path, fill);
  p.setPen(QPen(border, 1));
  p.drawPath(path);
  p.restore();
}

void PaintFocusMark(QPainter& p, const QRect& r, const QColor& accent) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(accent.darker(135), 1.5, Qt::DashLine));
  p.drawRoundedRect(QRectF(r).adjusted(3, 3, -3, -3), 3, 3);
  p.restore();
}

void PaintPartInBands(QPainter& p, const QRect& part, const std::function<void(QPainter&)>& paint) {
  // Fewer rows than the engine's threshold for splitting a draw (96 spans),
  // counted in device pixels: at Qt's scale 2 a row of ours is two spans.
  const int band = std::max(1, static_cast<int>(64 / std::max(1.0, p.device()->devicePixelRatioF())));
  for (int y = part.top(); y <= part.bottom(); y += band) {
    p.save();
    p.setClipRect(QRect(part.left(), y, part.width(), std::min(band, part.bottom() + 1 - y)), Qt::IntersectClip);
    paint(p);
    p.restore();
  }
}

QString CaptionText(const std::string& gbk) {
  // A tick's caption differs from the last one in a number or two: its
  // words are converted once and kept (per thread: views are the UI
  // thread's), and the numbers are plain ASCII. A space, CR or LF byte is
  // never the second byte of a GBK character, so the text splits there.
  thread_local std::unordered_map<std::string, QString> words;
  QString text;
  text.reserve(static_cast<qsizetype>(gbk.size()));
  std::size_t start = 0;
  while (start <= gbk.size()) {
    std::size_t end = gbk.find_first_of(" \r\n", start);
    if (end == std::string::npos) end = gbk.size();
    const std::string_view word(gbk.data() + start, end - start);
    if (std::all_of(word.begin(), word.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
      text += QLatin1StringView(word.data(), static_cast<qsizetype>(word.size()));
    } else {
      if (words.size() > 256) words.clear();
      auto [it, added] = words.try_emplace(std::string(word));
      if (added) it->second = GbkToQString(it->first);
      text += it->second;
    }
    if (end == gbk.size()) break;
    if (gbk[end] == ' ') {
      text += QLatin1Char(' ');
    } else {
      text += QLatin1Char('\n');
      if (gbk[end] == '\r' && end + 1 < gbk.size() && gbk[end + 1] == '\n') ++end;
    }
    start = end + 1;
  }
  return text;
}

QColor FromColorRef(std::int32_t value) {
  auto v = static_cast<std::uint32_t>(value);
  return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

QSize SizeAttribute(const ControlRecord& record, const std::string& key, QSize fallback) {
  auto it = record.attributes.find(key);
  if (it == record.attributes.end()) return fallback;
  std::int32_t size[2];
  if (!ParseIntegerList(it->second.AsText(), size, 2) || size[0] <= 0 || size[1] <= 0) return fallback;
  return QSize(size[0], size[1]);
}

}  // namespace exui_skin
