// The runtime's own control kinds as real Qt widgets: each view draws its
// record and reports the user's input (record first, then the event).
#include "platform/runtime/windows/runtime_kinds.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/runtime/text/gbk_qt.h"
#include "platform/runtime/windows/control_kind.h"
#include "platform/runtime/windows/list_controls.h"

// Defined elsewhere; the three list kinds use them for writes to their numbered properties and for
// reads of computed values.
void NormaliseListWrite(ControlRecord& r, std::int32_t number);
bool ReadListItems(const ControlRecord& r, std::int32_t number, PropertyValue& out);

namespace {

// Unpacks a Windows-style colour value with red in the low byte, so 0x563412 gives red 0x12, green
// 0x34 and blue 0x56; bits above the blue byte are ignored.
QColor FromColorRef(std::int32_t value) {
  auto v = static_cast<std::uint32_t>(value);
  return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

// The inverse of FromColorRef: red 0x12, green 0x34 and blue 0x56 give 0x563412.
std::int32_t ToColorRef(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

// Converts the record's GBK item texts to Qt strings, keeping their order.
QStringList ItemTexts(const ControlRecord& r) {
  QStringList out;
  for (const std::string& item : r.items) out << GbkToQString(item);
  return out;
}

// A view holding one Qt widget that fills it.
template <typename W>
class WrappedView : public ControlView {
 public:
  // The focus proxy hands the view's focus to the inner widget.
  WrappedView(ControlRef ref, QWidget* parent) : ControlView(ref, parent), widget_(new W(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(widget_);
    setFocusProxy(widget_);
  }

 protected:
  // The record takes the user's change, then the event runs.
  void Report(const std::function<void(ControlRecord&)>& change, std::int32_t event) {
    // Set by a Refresh that fills the widget, so a change it makes there is not sent back to the
    // record as user input.
    if (applying_) return;
    // The record is changed before the event is raised, so a handler already reads the new value.
    EditControlRecord(Ref(), [&](ControlRecord& r) {
      change(r);
      return true;
    });
    RaiseControlEvent(Ref(), event);
  }
  W* widget_;
  bool applying_ = false;
};

class ButtonView : public WrappedView<QPushButton> {
 public:
  ButtonView(ControlRef ref, QWidget* parent) : WrappedView(ref, parent) {
    // A button has nothing to store, so it raises its event without going through Report.
    QObject::connect(widget_, &QPushButton::clicked, this, [this] { RaiseControlEvent(Ref(), ButtonControl::Click); });
  }
  void Refresh(const ControlRecord& r) override { widget_->setText(GbkToQString(r.Text(ButtonControl::Caption))); }
  QString DisplayedText() const override { return widget_->text(); }
};

class EditBoxView : public WrappedView<QLineEdit> {
 public:
  EditBoxView(ControlRef ref, QWidget* parent) : WrappedView(ref, parent) {
    // textEdited fires only on user edits and not on setText, so Refresh can set the text without
    // sending it back.
    QObject::connect(widget_, &QLineEdit::textEdited, this, [this](const QString& text) {
      const std::string gbk = QStringToGbk(text);
      Report([&](ControlRecord& r) { r.properties[EditBoxControl::Content] = gbk; }, EditBoxControl::ContentChanged);
    });
  }
  void Refresh(const ControlRecord& r) override {
    const QString text = GbkToQString(r.Text(EditBoxControl::Content));
    // Setting only on a difference keeps the cursor where it is while the user types.
    if (widget_->text() != text) widget_->setText(text);
  }
  QString DisplayedText() const override { return widget_->text(); }
};

template <typename W>
class CheckView : public WrappedView<W> {
 public:
  CheckView(ControlRef ref, QWidget* parent, bool radio) : WrappedView<W>(ref, parent) {
    // Qt's own exclusivity would clear sibling buttons without telling the records, so grouping is
    // done in the records below.
    this->widget_->setAutoExclusive(false);  // the record decides, not Qt
    QObject::connect(this->widget_, &W::clicked, this, [this, radio] {
      // A radio click always chooses the box; only a check box takes its new state from the
      // widget.
      const bool checked = radio ? true : this->widget_->isChecked();
      const ControlRef me = this->Ref();
      if (radio) {
        // A chosen radio box clears the others of its group (same parent).
        ControlRecord mine;
        SnapshotControl(me, mine);
        // Radio boxes of the same window count as one group when their records share a parent;
        // every other one is set to unchecked before this one's record is set.
        for (const FoundControl& other : FindControls(me.window)) {
          if (other.kind != "RadioBox" || other.ref == me) continue;
          ControlRecord r;
          if (SnapshotControl(other.ref, r) && r.parent == mine.parent)
            EditControlRecord(other.ref, [](ControlRecord& o) {
              o.properties[CheckBoxControl::Checked] = 0;
              return true;
            });
        }
      }
      this->Report([checked](ControlRecord& r) { r.properties[CheckBoxControl::Checked] = checked ? 1 : 0; },
                   CheckBoxControl::Click);
    });
  }
  void Refresh(const ControlRecord& r) override {
    this->widget_->setText(GbkToQString(r.Text(CheckBoxControl::Caption)));
    this->widget_->setChecked(r.Int(CheckBoxControl::Checked) != 0);
  }
  QString DisplayedText() const override {
    return (this->widget_->isChecked() ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + this->widget_->text();
  }
};

class ComboBoxView : public WrappedView<QComboBox> {
 public:
  ComboBoxView(ControlRef ref, QWidget* parent) : WrappedView(ref, parent) {
    // NoInsert keeps typed text out of the item list, which stays as the record sets it.
    widget_->setEditable(true);
    widget_->setInsertPolicy(QComboBox::NoInsert);
    // activated fires only on a user choice, so index is the row the user picked; its text becomes
    // the content as well.
    QObject::connect(widget_, &QComboBox::activated, this, [this](int index) {
      const std::string text = QStringToGbk(widget_->itemText(index));
      Report(
          [&](ControlRecord& r) {
            r.properties[ComboBoxControl::SelectedIndex] = index;
            r.properties[ComboBoxControl::Content] = text;
          },
          ComboBoxControl::ItemSelected);
    });
    QObject::connect(widget_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
      const std::string gbk = QStringToGbk(text);
      Report([&](ControlRecord& r) { r.properties[ComboBoxControl::Content] = gbk; }, ComboBoxControl::ContentChanged);
    });
  }
  // The signal blocker and applying_ together keep the changes below from being reported as user
  // input.
  void Refresh(const ControlRecord& r) override {
    applying_ = true;
    const QSignalBlocker block(widget_);
    const QStringList items = ItemTexts(r);
    QStringList shown;
    for (int i = 0; i < widget_->count(); ++i) shown << widget_->itemText(i);
    // The item list is rebuilt only when the texts differ, so an unchanged list keeps its popup
    // and edit state.
    if (shown != items) {
      widget_->clear();
      widget_->addItems(items);
    }
    // A SelectedIndex of -1, the kind's default, leaves no item current.
    widget_->setCurrentIndex(r.Int(ComboBoxControl::SelectedIndex));
    const QString text = GbkToQString(r.Text(ComboBoxControl::Content));
    if (widget_->currentText() != text) widget_->setEditText(text);
    applying_ = false;
  }
  QString DisplayedText() const override { return widget_->currentText(); }
};

class ListView : public WrappedView<QListWidget> {
 public:
  ListView(ControlRef ref, QWidget* parent, bool checks, bool multi) : WrappedView(ref, parent), checks_(checks) {
    widget_->setSelectionMode(multi ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    QObject::connect(widget_, &QListWidget::itemSelectionChanged, this, [this] {
      // The flags of every row are captured before Report, since Report may return early and skip
      // the change.
      std::vector<bool> selected;
      for (int i = 0; i < widget_->count(); ++i) selected.push_back(widget_->item(i)->isSelected());
      const int current = widget_->currentRow();
      Report(
          [&](ControlRecord& r) {
            // A checked list keeps only the current row, in SelectedIndex; the selection flags are
            // used only by plain lists.
            if (checks_) {
              r.properties[ChkListBoxControl::SelectedIndex] = current;
              return;
            }
            // Bounded by both sizes, so rows the record has no flags for, or flags without a row,
            // are left alone.
            for (std::size_t i = 0; i < r.itemFlags.size() && i < selected.size(); ++i) {
              if (selected[i])
                r.itemFlags[i] |= kItemSelected;
              else
                r.itemFlags[i] &= static_cast<std::uint8_t>(~kItemSelected);
            }
          },
          ListBoxControl::SelectionChanged);
    });
    QObject::connect(widget_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
      const int row = widget_->row(item);
      const bool on = item->checkState() == Qt::Checked;
      Report(
          [&](ControlRecord& r) {
            // An item whose row is outside the record's flags is ignored.
            if (row < 0 || row >= static_cast<int>(r.itemFlags.size())) return;
            if (on)
              r.itemFlags[row] |= kItemChecked;
            else
              r.itemFlags[row] &= static_cast<std::uint8_t>(~kItemChecked);
          },
          ChkListBoxControl::CheckChanged);
    });
  }
  void Refresh(const ControlRecord& r) override {
    applying_ = true;
    const QSignalBlocker block(widget_);
    const QStringList items = ItemTexts(r);
    // Rebuilt only when the count differs; with an equal count each row's text is updated in place
    // by the loop below.
    if (widget_->count() != items.size()) {
      widget_->clear();
      widget_->addItems(items);
    }
    for (int i = 0; i < widget_->count(); ++i) {
      QListWidgetItem* item = widget_->item(i);
      if (item->text() != items[i]) item->setText(items[i]);
      // A row beyond the record's flags counts as having no flags, so it is shown unchecked and
      // unselected.
      const std::uint8_t flags = i < static_cast<int>(r.itemFlags.size()) ? r.itemFlags[i] : 0;
      if (checks_) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState((flags & kItemChecked) ? Qt::Checked : Qt::Unchecked);
        item->setSelected(i == r.Int(ChkListBoxControl::SelectedIndex));
      } else {
        item->setSelected((flags & kItemSelected) != 0);
      }
    }
    // NoUpdate moves the current row without touching the selection set just above.
    if (checks_) widget_->setCurrentRow(r.Int(ChkListBoxControl::SelectedIndex), QItemSelectionModel::NoUpdate);
    applying_ = false;
  }
  QString DisplayedText() const override {
    QStringList parts;
    for (int i = 0; i < widget_->count(); ++i) parts << widget_->item(i)->text();
    // Rows "a" and "b" give "a|b".
    return parts.join(QChar('|'));
  }

 private:
  bool checks_;
};

class ColorPickerView : public WrappedView<QPushButton> {
 public:
  ColorPickerView(ControlRef ref, QWidget* parent) : WrappedView(ref, parent) {
    QObject::connect(widget_, &QPushButton::clicked, this, [this] {
      // The dialog opens on the last colour Refresh set; an invalid colour means the user
      // cancelled it, and nothing is recorded.
      QColor chosen = QColorDialog::getColor(colour_, this);
      if (!chosen.isValid()) return;
      Report([&](ControlRecord& r) { r.properties[ColorPickerControl::Colour] = ToColorRef(chosen); },
             ColorPickerControl::ColourChosen);
    });
  }
  void Refresh(const ControlRecord& r) override {
    colour_ = FromColorRef(r.Int(ColorPickerControl::Colour));
    // The chosen colour is shown as the button's background, using its #rrggbb name.
    widget_->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; border: 1px solid #777; }").arg(colour_.name()));
  }
  QString DisplayedText() const override { return colour_.name(); }

 private:
  QColor colour_;
};

// A menu item: an action in the window's menu bar, or in its parent item's menu.
class MenuItemView : public ControlView {
 public:
  MenuItemView(ControlRef ref, QWidget* parent) : ControlView(ref, parent) {
    // The view is only a holder for its QAction and is never shown itself.
    hide();
    ControlRecord r;
    SnapshotControl(ref, r);
    action_ = new QAction(this);
    // Checkability is fixed here: set by the "checkable" attribute, or by a record that starts
    // checked.
    action_->setCheckable(r.Attribute("checkable").AsInt() != 0 || r.Int(MenuItemControl::Checked) != 0);
    QObject::connect(action_, &QAction::triggered, this, [this](bool checked) {
      const bool checkable = action_->isCheckable();
      // Only a checkable item stores the new state, and the Click event is raised after that
      // either way.
      EditControlRecord(Ref(), [&](ControlRecord& rec) {
        if (checkable) rec.properties[MenuItemControl::Checked] = checked ? 1 : 0;
        return false;
      });
      RaiseControlEvent(Ref(), MenuItemControl::Click);
    });
    // A parent whose view is a MenuItemView takes this item into its submenu; any other parent, or
    // none, puts it in the window's menu bar.
    MenuItemView* owner = r.parent ? dynamic_cast<MenuItemView*>(ViewOf(ControlRef{ref.window, r.parent})) : nullptr;
    if (owner) {
      owner->SubMenu()->addAction(action_);
    } else {
      QWidget* top = parent->window();
      // The bar is found by its object name among the top window's direct children, so every
      // top-level item of a window shares one bar, made on first use.
      auto* bar = top->findChild<QMenuBar*>(QStringLiteral("runtimeMenuBar"), Qt::FindDirectChildrenOnly);
      if (!bar) {
        bar = new QMenuBar(top);
        bar->setObjectName(QStringLiteral("runtimeMenuBar"));
        bar->show();
      }
      bar->addAction(action_);
      bar->adjustSize();
    }
  }
  QMenu* SubMenu() {
    // The submenu is made the first time a child item asks for it.
    if (!action_->menu()) action_->setMenu(new QMenu(this));
    return action_->menu();
  }
  void Refresh(const ControlRecord& r) override {
    action_->setText(GbkToQString(r.Text(MenuItemControl::Caption)));
    if (action_->isCheckable()) action_->setChecked(r.Int(MenuItemControl::Checked) != 0);
    action_->setVisible(r.Int(CommonProperty::Visible) != 0);
    action_->setEnabled(r.Int(CommonProperty::Disabled) == 0);
  }
  QString DisplayedText() const override { return action_->text(); }
  QAction* Action() const { return action_; }

 private:
  QAction* action_;
};

// Builds a view factory for a kind that needs only the reference and the parent.
template <typename View>
std::function<ControlView*(ControlRef, QWidget*)> Make() {
  return [](ControlRef ref, QWidget* parent) -> ControlView* { return new View(ref, parent); };
}

// Read when the view is made, so whether the list is multi-select is fixed for the view's
// lifetime.
bool Multi(ControlRef ref) {
  ControlRecord r;
  SnapshotControl(ref, r);
  return r.Attribute("multiselect").AsInt() != 0;
}

}  // namespace

void InstallRuntimeKinds() {
  // Defaults give a new control its starting property values; ComboBox and ChkListBox start with
  // SelectedIndex -1.
  RegisterControlKind({.name = "Button", .defaults = {{ButtonControl::Caption, ""}}, .createView = Make<ButtonView>()});
  RegisterControlKind(
      {.name = "EditBox", .defaults = {{EditBoxControl::Content, ""}}, .createView = Make<EditBoxView>()});
  RegisterControlKind({.name = "CheckBox",
                       .defaults = {{CheckBoxControl::Caption, ""}, {CheckBoxControl::Checked, 0}},
                       .createView = [](ControlRef ref, QWidget* parent) -> ControlView* {
                         return new CheckView<QCheckBox>(ref, parent, false);
                       }});
  RegisterControlKind({.name = "RadioBox",
                       .defaults = {{CheckBoxControl::Caption, ""}, {CheckBoxControl::Checked, 0}},
                       .createView = [](ControlRef ref, QWidget* parent) -> ControlView* {
                         return new CheckView<QRadioButton>(ref, parent, true);
                       }});
  RegisterControlKind({.name = "ComboBox",
                       .defaults = {{ComboBoxControl::Content, ""}, {ComboBoxControl::SelectedIndex, -1}},
                       .normaliseWrite = NormaliseListWrite,
                       .readComputed = ReadListItems,
                       .createView = Make<ComboBoxView>()});
  // ListBox has no defaults, and its single or multiple selection comes from the "multiselect"
  // attribute.
  RegisterControlKind({.name = "ListBox",
                       .normaliseWrite = NormaliseListWrite,
                       .readComputed = ReadListItems,
                       .createView = [](ControlRef ref, QWidget* parent) -> ControlView* {
                         return new ListView(ref, parent, false, Multi(ref));
                       }});
  RegisterControlKind({.name = "ChkListBox",
                       .defaults = {{ChkListBoxControl::SelectedIndex, -1}},
                       .normaliseWrite = NormaliseListWrite,
                       .readComputed = ReadListItems,
                       .createView = [](ControlRef ref, QWidget* parent) -> ControlView* {
                         return new ListView(ref, parent, true, false);
                       }});
  RegisterControlKind(
      {.name = "ColorPicker", .defaults = {{ColorPickerControl::Colour, 0}}, .createView = Make<ColorPickerView>()});
  // placed is false for menu items, whose views live in menus rather than in the control layout.
  RegisterControlKind({.name = "MenuItem",
                       .defaults = {{MenuItemControl::Caption, ""}, {MenuItemControl::Checked, 0}},
                       .placed = false,
                       .createView = Make<MenuItemView>()});
}
