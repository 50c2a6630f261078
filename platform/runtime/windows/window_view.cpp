// The Qt side of windows: one top-level widget per loaded window, the views of
// its controls, and the repaint of a view from its record.
#include "platform/runtime/windows/window_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/runtime/loop/idle_release.h"
#include "platform/runtime/system/x11_activation.h"
#include "platform/runtime/system/x11_start_state.h"
#include "platform/runtime/text/gbk_qt.h"
#include "platform/runtime/windows/control_kind.h"
#include "platform/runtime/windows/picture.h"
#include "platform/runtime/windows/window_model.h"

namespace {

class WindowWidget;

struct WindowViews {
  WindowWidget* top = nullptr;
  std::map<ControlId, ControlView*> controls;
  std::vector<ControlView*> covers;  // skins that fill the whole window
  bool ready = false;                // WindowReady has run: the window may show
};

// UI thread only.
std::map<WindowId, WindowViews> allViews;

// Stores what the window system did to the window (moved, resized,
// minimised) in the record, without a repaint and without events.
void StoreWindowGeometry(WindowId window, const QRect& rect, int state) {
  std::lock_guard<std::mutex> lock(ModelMutex());
  ControlRecord* record = FindLoadedRecordLocked(ControlRef{window, 0});
  if (!record) return;
  if (rect.isValid()) {
    record->properties[CommonProperty::Left] = rect.x();
    record->properties[CommonProperty::Top] = rect.y();
    record->properties[CommonProperty::Width] = rect.width();
    record->properties[CommonProperty::Height] = rect.height();
  }
  if (state >= 0) record->properties[WindowProperty::WindowState] = state;
}

class WindowWidget : public QWidget {
 public:
  explicit WindowWidget(WindowId window) : window_(window) {
    sizeHeld_.setSingleShot(true);
    sizeHeld_.setInterval(500);
    connect(&sizeHeld_, &QTimer::timeout, this, [this] { FixSizeWhenThere(); });
  }

  void LayOutCovers() {
    auto it = allViews.find(window_);
    if (it == allViews.end()) return;
    for (ControlView* cover : it->second.covers) cover->setGeometry(rect());
  }

  // The size is the design's, changed only by the program: a window manager
  // that tiles or maximises is told so (minimum = maximum size), and floats
  // the window. Until the window is on the screen the bounds close on each
  // size at once: a tiling window manager decides when it takes the window
  // in. After that, a new size opens them, and they close again once the
  // size has held for a moment and the window system has the window at that
  // size: changed at each step of the grow, the hints' traffic would hold up
  // the window manager's answers to the moves, and a late answer read back
  // into the record undoes a step.
  void SetDesignGeometry(const QRect& wanted) {
    const bool sizeChanged = wanted.size() != wantedSize_;
    wantedSize_ = wanted.size();
    const bool onScreen = windowHandle() != nullptr && windowHandle()->isExposed();
    if (geometry() != wanted) {
      setMinimumSize(onScreen ? QSize(0, 0) : minimumSize().boundedTo(wantedSize_));
      setMaximumSize(onScreen ? QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX) : maximumSize().expandedTo(wantedSize_));
      setGeometry(wanted);
    }
    if (!onScreen) {
      sizeHeld_.stop();
      setMinimumSize(wantedSize_);
      setMaximumSize(wantedSize_);
      return;
    }
    if (sizeChanged) sizeHeld_.start();
    FixSizeWhenThere();
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    // The window system's close is a close request: the runtime's procedure
    // raises CloseRequested and destroys the window itself.
    event->ignore();
    HWND handle = NativeHandleOf(window_);
    if (handle) SendMessageA(handle, WM_CLOSE, 0, 0);
  }
  void moveEvent(QMoveEvent* event) override {
    QWidget::moveEvent(event);
    if (isVisible()) StoreWindowGeometry(window_, geometry(), -1);
  }
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    FixSizeWhenThere();
    LayOutCovers();
    if (isVisible()) StoreWindowGeometry(window_, geometry(), -1);
  }
  void changeEvent(QEvent* event) override {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) ClearUrgency(this);
    if (event->type() != QEvent::WindowStateChange) return;
    std::int32_t current = ReadControlProperty(ControlRef{window_, 0}, WindowProperty::WindowState).AsInt();
    if (windowState() & Qt::WindowMinimized)
      StoreWindowGeometry(window_, QRect(), WindowStateValue::Minimised);
    else if (windowState() & Qt::WindowMaximized)
      StoreWindowGeometry(window_, QRect(), WindowStateValue::Maximised);
    else if (current == WindowStateValue::Minimised || current == WindowStateValue::Maximised)
      StoreWindowGeometry(window_, QRect(), WindowStateValue::Normal);
  }

 private:
  void FixSizeWhenThere() {
    if (sizeHeld_.isActive() || !wantedSize_.isValid()) return;
    if (minimumSize() == wantedSize_ && maximumSize() == wantedSize_) return;
    const QWindow* native = windowHandle();
    if (native != nullptr && native->size() != wantedSize_) return;
    setMinimumSize(wantedSize_);
    setMaximumSize(wantedSize_);
  }

  WindowId window_;
  QSize wantedSize_;
  QTimer sizeHeld_;
};

void ApplyWindow(WindowViews& views, ControlRecord& record) {
  WindowWidget* top = views.top;
  QString title = GbkToQString(record.Attribute("caption").AsText());
  if (top->windowTitle() != title) top->setWindowTitle(title);

  const bool onTop = record.Int(WindowProperty::AlwaysOnTop) != 0;
  if (top->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTop) {
    const bool wasVisible = top->isVisible();
    top->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (wasVisible) top->show();  // changing flags hides a window
  }

  QRect wanted(record.Int(CommonProperty::Left), record.Int(CommonProperty::Top),
               std::max(0, record.Int(CommonProperty::Width)), std::max(0, record.Int(CommonProperty::Height)));
  top->SetDesignGeometry(wanted);

  if (!views.ready) return;
  const bool visible = record.Int(CommonProperty::Visible) != 0;
  const std::int32_t state = record.Int(WindowProperty::WindowState);
  if (!visible) {
    if (top->isVisible()) top->hide();
    return;
  }
  if (!top->isVisible() && state != WindowStateValue::Minimised) ClearIconicStartHint(top);
  if (state == WindowStateValue::Minimised) {
    if (!top->isMinimized() || !top->isVisible()) top->showMinimized();
  } else if (state == WindowStateValue::Maximised) {
    if (!top->isMaximized() || !top->isVisible()) top->showMaximized();
  } else if (!top->isVisible() || top->isMinimized() || top->isMaximized()) {
    top->showNormal();
  }
}

// The widget that takes the keyboard for a view (an edit box's line, a
// list's box), or the view itself.
QWidget* KeyboardWidget(ControlView* view) { return view->focusProxy() ? view->focusProxy() : view; }

// The keyboard: the controls that the description gives a place in the Tab
// order ("tab=N") are reached by Tab in ascending N; no other control is (a
// box typed into still takes the focus from a click).
void ArrangeTabOrder(WindowViews& views, const WindowRecord& record) {
  std::vector<std::pair<std::int32_t, QWidget*>> tabbed;
  for (const ControlRecord& control : record.controls) {
    auto it = views.controls.find(control.id);
    if (it == views.controls.end()) continue;
    QWidget* keyboard = KeyboardWidget(it->second);
    const auto place = control.attributes.find("tab");
    if (place == control.attributes.end()) {
      keyboard->setFocusPolicy(static_cast<Qt::FocusPolicy>(keyboard->focusPolicy() & ~Qt::TabFocus));
      continue;
    }
    keyboard->setFocusPolicy(static_cast<Qt::FocusPolicy>(keyboard->focusPolicy() | Qt::TabFocus));
    tabbed.emplace_back(place->second.AsInt(), keyboard);
  }
  std::stable_sort(tabbed.begin(), tabbed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // The chain starts right after the window, so that the window's first
  // focus goes to the first place shown (Qt links only widgets that take
  // the focus, so the window does for that moment).
  const Qt::FocusPolicy topPolicy = views.top->focusPolicy();
  views.top->setFocusPolicy(Qt::TabFocus);
  QWidget* previous = views.top;
  for (const auto& entry : tabbed) {
    QWidget::setTabOrder(previous, entry.second);
    previous = entry.second;
  }
  views.top->setFocusPolicy(topPolicy);
}

// What a screen reader calls the control: the description's "accessible"
// text, else what the control shows.
// What a screen reader gets as a control's name: the name its description
// gives (stored in the widget), else what the control shows now, read when
// the reader asks. A tick's caption is then not copied into the widget every
// second (a name change costs Qt more than the rest of a hidden tick).
class ControlViewAccessible : public QAccessibleWidget {
 public:
  explicit ControlViewAccessible(ControlView* view) : QAccessibleWidget(view) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
      return static_cast<const ControlView*>(widget())->AccessibleText();
    return QAccessibleWidget::text(t);
  }
};

QAccessibleInterface* ControlViewAccessibleFactory(const QString&, QObject* object) {
  auto* view = dynamic_cast<ControlView*>(object);
  return view ? new ControlViewAccessible(view) : nullptr;
}

// A control named by what it shows changed it: a screen reader that listens
// hears of it; an inner widget that takes the focus (an edit box's line)
// carries the name itself.
void ShownNameChanged(ControlView* view) {
  if (QWidget* inner = view->focusProxy()) {
    const QString name = view->AccessibleText();
    if (inner->accessibleName() != name) inner->setAccessibleName(name);
  }
  if (QAccessible::isActive()) {
    QAccessibleEvent event(view, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
  }
}

void UpdateAccessibleName(ControlView* view, const ControlRecord& record) {
  const auto given = record.attributes.find("accessible");
  if (given == record.attributes.end()) {
    if (!view->accessibleName().isEmpty()) view->setAccessibleName(QString());
    ShownNameChanged(view);
    return;
  }
  const QString name = GbkToQString(given->second.AsText());
  if (view->accessibleName() == name) return;
  view->setAccessibleName(name);
  if (view->focusProxy()) view->focusProxy()->setAccessibleName(name);
}

}  // namespace

QWidget* WidgetOf(ControlRef ref) {
  auto it = allViews.find(ref.window);
  if (it == allViews.end()) return nullptr;
  if (ref.control == 0) return it->second.top;
  auto c = it->second.controls.find(ref.control);
  return c == it->second.controls.end() ? nullptr : c->second;
}

ControlView* ViewOf(ControlRef ref) {
  if (ref.control == 0) return nullptr;
  return static_cast<ControlView*>(WidgetOf(ref));
}

bool HasWindowViews(WindowId window) { return allViews.count(window) != 0; }

void CreateWindowViews(WindowId window) {
  WindowRecord record;
  {
    std::lock_guard<std::mutex> lock(ModelMutex());
    auto& loaded = LoadedWindowsLocked();
    auto it = loaded.find(window);
    if (it == loaded.end()) return;
    record = it->second.record;
  }
  WindowViews& views = allViews[window];
  views.top = new WindowWidget(window);
  views.top->setAttribute(Qt::WA_DeleteOnClose, false);
  QImage icon = DecodePicture(record.self.Attribute("icon").AsBytes());
  if (!icon.isNull()) views.top->setWindowIcon(QIcon(QPixmap::fromImage(icon)));

  static const bool accessibleViews = (QAccessible::installFactory(ControlViewAccessibleFactory), true);
  (void)accessibleViews;
  std::vector<ControlView*> ordered;
  for (const ControlRecord& control : record.controls) {
    const ControlKind* kind = FindControlKind(control.kind);
    if (!kind || !kind->createView) continue;
    ControlView* view = kind->createView(ControlRef{window, control.id}, views.top);
    if (!view) continue;
    view->setFont(DesignFont(control, view->font()));
    views.controls[control.id] = view;
    ordered.push_back(view);
    if (kind->coversWindow) {
      views.covers.push_back(view);
      views.top->setWindowFlag(Qt::FramelessWindowHint, true);
    }
  }
  // Controls inside another control (a group box) become its children.
  for (const ControlRecord& control : record.controls) {
    if (control.parent == 0) continue;
    auto child = views.controls.find(control.id);
    auto parent = views.controls.find(control.parent);
    if (child != views.controls.end() && parent != views.controls.end()) child->second->setParent(parent->second);
  }
  // The first control of the description lies on top, skins at the bottom.
  for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) (*it)->raise();
  for (ControlView* cover : views.covers) cover->lower();
  ArrangeTabOrder(views, record);

  ApplyRecordToView(ControlRef{window, 0});
  for (const ControlRecord& control : record.controls) ApplyRecordToView(ControlRef{window, control.id});
}

void ShowWindowViews(WindowId window) {
  auto it = allViews.find(window);
  if (it == allViews.end()) return;
  it->second.ready = true;
  ApplyRecordToView(ControlRef{window, 0});
}

void DestroyWindowViews(WindowId window) {
  auto it = allViews.find(window);
  if (it == allViews.end()) return;
  WindowWidget* top = it->second.top;
  allViews.erase(it);
  // As on Windows, the windows it owns go with it: a dialog still open on it
  // (the open-file dialog, also while the window is hidden) ends unanswered,
  // and the loop that waits for it returns.
  for (QDialog* owned : top->findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
    if (!owned->isHidden()) owned->reject();
  top->hide();
  // A handler of this window, or the event that called it, may still be on
  // the stack (the window closed while the handler waited): the widgets stay
  // until nothing can stand in them. deleteLater would not do: asked for
  // inside a nested dispatch, it frees them at the next shallower one.
  ReleaseWhenIdle(top);
}

void ApplyRecordToView(ControlRef ref) {
  auto it = allViews.find(ref.window);
  if (it == allViews.end()) return;
  WindowViews& views = it->second;
  ControlRecord record;
  {
    std::lock_guard<std::mutex> lock(ModelMutex());
    ControlRecord* live = FindLoadedRecordLocked(ref);
    if (!live) return;
    record = *live;
  }
  if (ref.control == 0) {
    ApplyWindow(views, record);
    views.top->LayOutCovers();
    return;
  }
  auto c = views.controls.find(ref.control);
  if (c == views.controls.end()) return;
  ControlView* view = c->second;
  const ControlKind* kind = FindControlKind(record.kind);
  if (kind && !kind->placed) {
    view->Refresh(record);  // a menu item shows itself in the window's menu
    return;
  }
  if (kind && kind->coversWindow) {
    view->setGeometry(views.top->rect());
  } else {
    QRect wanted(record.Int(CommonProperty::Left), record.Int(CommonProperty::Top),
                 std::max(0, record.Int(CommonProperty::Width)), std::max(0, record.Int(CommonProperty::Height)));
    if (view->geometry() != wanted) view->setGeometry(wanted);
  }
  bool visible = record.Int(CommonProperty::Visible) != 0;
  if (kind && kind->elementVisible >= 0) visible = visible && record.Int(kind->elementVisible) != 0;
  bool disabled = record.Int(CommonProperty::Disabled) != 0;
  if (kind && kind->elementDisabled >= 0) disabled = disabled || record.Int(kind->elementDisabled) != 0;
  view->setEnabled(!disabled);
  view->Refresh(record);
  UpdateAccessibleName(view, record);
  if (view->isVisibleTo(view->parentWidget()) != visible) view->setVisible(visible);
}

void ApplyPropertiesToView(ControlRef ref, const std::vector<std::int32_t>& numbers) {
  ControlView* view = nullptr;
  if (auto it = allViews.find(ref.window); it != allViews.end() && ref.control != 0)
    if (auto c = it->second.controls.find(ref.control); c != it->second.controls.end()) view = c->second;
  if (view == nullptr ||
      !std::all_of(numbers.begin(), numbers.end(), [view](std::int32_t n) { return view->TakesAlone(n); })) {
    ApplyRecordToView(ref);
    return;
  }
  std::vector<std::pair<std::int32_t, PropertyValue>> values;
  values.reserve(numbers.size());
  bool namedByDescription = false;
  {
    std::lock_guard<std::mutex> lock(ModelMutex());
    const ControlRecord* live = FindLoadedRecordLocked(ref);
    if (!live) return;
    for (std::int32_t n : numbers) values.emplace_back(n, live->Get(n));
    namedByDescription = live->attributes.count("accessible") != 0;
  }
  view->RefreshProperties(values);
  if (!namedByDescription) ShownNameChanged(view);
}
