#include "platform/runtime/windows/control_kind.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/runtime/text/gbk_qt.h"

namespace {

std::mutex kindMutex;
std::map<std::string, ControlKind> kinds;

}  // namespace

void RegisterControlKind(ControlKind kind) {
  std::lock_guard<std::mutex> lock(kindMutex);
  // The first registration stays: a kind in use is never changed under a
  // reader on another thread.
  std::string name = kind.name;
  kinds.emplace(std::move(name), std::move(kind));
}

const ControlKind* FindControlKind(const std::string& name) {
  std::lock_guard<std::mutex> lock(kindMutex);
  auto it = kinds.find(name);
  // std::map nodes stay put, and kinds are never removed.
  return it == kinds.end() ? nullptr : &it->second;
}

ControlView::ControlView(ControlRef ref, QWidget* parent) : QWidget(parent), ref_(ref) {}

void ControlView::OnUserClick() { RaiseControlEvent(ref_, ClickableEvent::Click); }

void ControlView::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  hovered_ = true;
  update();
  if (clickable_) RaiseControlEvent(ref_, ClickableEvent::MouseEnter);
}

void ControlView::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  hovered_ = false;
  pressed_ = false;
  update();
  if (clickable_) RaiseControlEvent(ref_, ClickableEvent::MouseLeave);
}

void ControlView::mousePressEvent(QMouseEvent* event) {
  if (!clickable_) return QWidget::mousePressEvent(event);
  if (event->button() == Qt::LeftButton) {
    pressed_ = true;
    update();
  } else if (event->button() == Qt::RightButton) {
    RaiseControlEvent(ref_, ClickableEvent::RightButtonDown);
  }
}

void ControlView::mouseReleaseEvent(QMouseEvent* event) {
  if (!clickable_) return QWidget::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton || !pressed_) return;
  pressed_ = false;
  update();
  if (rect().contains(event->position().toPoint())) OnUserClick();
}

void ControlView::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (!clickable_ || !(key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter))
    return QWidget::keyPressEvent(event);
  focusMark_ = true;
  update();
  // A held key clicks once.
  if (!event->isAutoRepeat() && isEnabled()) OnUserClick();
}

void ControlView::focusInEvent(QFocusEvent* event) {
  // As on Windows, the mark shows once the keyboard is in use: focus moved by
  // Tab, not by a click, and back with the window it stayed in.
  const Qt::FocusReason reason = event->reason();
  if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
    focusMark_ = true;
  else if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
    focusMark_ = false;
  QWidget::focusInEvent(event);
  update();
}

void ControlView::focusOutEvent(QFocusEvent* event) {
  if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) focusMark_ = false;
  QWidget::focusOutEvent(event);
  update();
}

QFont DesignFont(const ControlRecord& record, const QFont& base) {
  QFont font = base;
  auto family = record.attributes.find("font");
  if (family != record.attributes.end() && !family->second.AsText().empty())
    font.setFamily(GbkToQString(family->second.AsText()));
  // E-style sizes are points at 96 dpi; pixels keep the layout independent of the screen.
  std::int32_t size = record.Attribute("fontsize").AsInt();
  if (size > 0) font.setPixelSize(size * 4 / 3);
  return font;
}
