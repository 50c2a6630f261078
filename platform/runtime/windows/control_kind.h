#pragma once
// Control kinds: what the runtime knows of each kind of control, and the Qt
// view that draws a control of the kind from its record.
#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/windows/window_model.h"
#include "platform/runtime/windows/window_view.h"

class ControlView;

// The events a clickable kind's view raises (see ControlView).
struct ClickableEvent {
  static constexpr std::int32_t Click = 0;
  static constexpr std::int32_t MouseEnter = 2;
  static constexpr std::int32_t MouseLeave = 3;
  static constexpr std::int32_t RightButtonDown = 7;
};

struct ControlKind {
  std::string name{};
  // Values a control of this kind starts with before its design values.
  std::map<std::int32_t, PropertyValue> defaults{};
  // The kind's own visibility and disabled numbers (-1: none); a control is
  // shown when Visible and this are both non-zero.
  std::int32_t elementVisible = -1;
  std::int32_t elementDisabled = -1;
  // True: the control fills its whole window behind the others (a skin).
  bool coversWindow = false;
  // Adjusts the record after a program write of property number (under the
  // model lock), e.g. an item index out of range. May be empty.
  std::function<void(ControlRecord&, std::int32_t number)> normaliseWrite{};
  // Computes the value of a property read (e.g. a list's Items from its
  // items); false: the stored value is read. Runs under the model lock. May be empty.
  std::function<bool(const ControlRecord&, std::int32_t number, PropertyValue& out)> readComputed{};
  // False for menu items: no position, not among FindControls.
  bool placed = true;
  // Makes the view of a control.
  std::function<ControlView*(ControlRef, QWidget* parent)> createView{};
};

// Registering a name again changes nothing. Kinds are registered before
// descriptions load and never removed.
void RegisterControlKind(ControlKind kind);
const ControlKind* FindControlKind(const std::string& name);

// A control's view: draws the record and reports input. The runtime sets
// geometry, visibility and enabled state; Refresh gets the rest.
class ControlView : public QWidget {
 public:
  ControlView(ControlRef ref, QWidget* parent);
  ControlRef Ref() const { return ref_; }

  // Takes what the view shows from the record (UI thread).
  virtual void Refresh(const ControlRecord& record) {
    (void)record;
    update();
  }
  // Whether the view takes property number alone, without the rest of its
  // record (a tick's caption, a bar's value): a write of only such
  // properties then reaches RefreshProperties with their new values, and
  // no copy of the record is made. Never a common property (position,
  // visibility, disabled) nor the kind's element visibility.
  virtual bool TakesAlone(std::int32_t number) const {
    (void)number;
    return false;
  }
  // Takes the new values of properties it takes alone (UI thread).
  virtual void RefreshProperties(const std::vector<std::pair<std::int32_t, PropertyValue>>& values) { (void)values; }
  // What the control shows as text, for tests and accessibility.
  virtual QString DisplayedText() const { return {}; }
  // The name a screen reader gives the control when its description names
  // none ("accessible"): what it shows.
  virtual QString AccessibleText() const { return DisplayedText(); }
  // The focus came by the keyboard and is still here: the view shows it.
  bool ShowsFocusMark() const { return focusMark_ && hasFocus(); }
  // Where every paint covers the view with opaque pixels (its own
  // coordinates), so what lies behind needs no painting there.
  virtual QRect OpaqueArea() const { return {}; }

 protected:
  // Clickable kinds: MouseEnter / MouseLeave / RightButtonDown are raised by
  // the base; a left press and release inside runs OnUserClick.
  void SetClickable(bool clickable) { clickable_ = clickable; }
  virtual void OnUserClick();  // default: raise Click
  bool Hovered() const { return hovered_; }
  bool Pressed() const { return pressed_; }

  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // A clickable view that has the focus is clicked by Space, Enter or Return.
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  ControlRef ref_;
  bool clickable_ = false;
  bool hovered_ = false;
  bool pressed_ = false;
  bool focusMark_ = false;
};

// The design font of a record (attributes font, fontsize) on top of base.
QFont DesignFont(const ControlRecord& record, const QFont& base);
