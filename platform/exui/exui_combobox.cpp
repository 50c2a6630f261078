// ComboboxEx: a drop-down list. Its items and the 1-based CurrentItem live in
// the record; a user pick stores CurrentItem, then raises ItemSelected.
#include "platform/exui/exui_combobox.h"

#include <QComboBox>
#include <QVBoxLayout>

#include "platform/exui/exui.h"
#include "platform/exui/exui_internal.h"
#include "platform/exui/exui_skin.h"
#include "platform/runtime/text/gbk_qt.h"
#include "platform/runtime/windows/control_kind.h"

using namespace exui_skin;

namespace {

// Mirrors a ComboboxEx record into one QComboBox, which also takes the view's focus, and turns a
// user's pick into a record write plus the ItemSelected event.
class ComboboxExView : public ControlView {
 public:
  ComboboxExView(ControlRef ref, QWidget* parent) : ControlView(ref, parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    combo_ = new QComboBox(this);
    layout->addWidget(combo_);
    setFocusProxy(combo_);
    QObject::connect(combo_, &QComboBox::activated, this, [this](int index) { UserPicked(index); });
  }

  // Rebuilds the list only when the shown texts differ from the record's items, so a refresh that
  // changes nothing leaves the list untouched; the blocker holds back the combo's signals while
  // the record is applied.
  void Refresh(const ControlRecord& record) override {
    QStringList items;
    for (const std::string& item : record.items) items << GbkToQString(item);
    const QSignalBlocker block(combo_);
    QStringList shown;
    for (int i = 0; i < combo_->count(); ++i) shown << combo_->itemText(i);
    if (shown != items) {
      combo_->clear();
      combo_->addItems(items);
    }
    // CurrentItem is 1-based and the combo is 0-based: CurrentItem 3 selects index 2, and
    // CurrentItem 0 gives index -1, which shows no item.
    combo_->setCurrentIndex(record.Int(ComboboxEx::CurrentItem) - 1);
    if (combo_->font() != font()) combo_->setFont(font());
    // The list's marks in the window's accent.
    QPalette palette = combo_->palette();
    palette.setColor(QPalette::Highlight, Accent(this));
    palette.setColor(QPalette::Button, Qt::white);
    palette.setColor(QPalette::ButtonText, TextColour(true));
    combo_->setPalette(palette);
  }

  QString DisplayedText() const override { return combo_->currentText(); }

  QComboBox* Combo() const { return combo_; }

 private:
  // Stores the 0-based index as 1-based (index 0 becomes CurrentItem 1) before raising the event,
  // so handlers read the new pick.
  void UserPicked(int index) {
    EditControlRecord(Ref(), [index](ControlRecord& r) {
      r.properties[ComboboxEx::CurrentItem] = index + 1;
      // The widget already shows the pick.
      return false;
    });
    RaiseControlEvent(Ref(), ComboboxEx::ItemSelected);
  }

  QComboBox* combo_;
};

}  // namespace

// Clears items and their flags together so both lists keep the same length.
void exui_qingkong_ComboboxEx(ControlRef combo) {
  EditControlRecord(combo, [](ControlRecord& r) {
    r.items.clear();
    r.itemFlags.clear();
    r.properties[ComboboxEx::CurrentItem] = 0;
    return true;
  });
}

void exui_jiaruxiangmu_ComboboxEx(ControlRef combo, const std::string& text) {
  EditControlRecord(combo, [&](ControlRecord& r) {
    r.items.push_back(text);
    r.itemFlags.push_back(0);
    return true;
  });
}

// Empty when the control cannot be snapshotted.
std::vector<std::string> ComboboxExItems(ControlRef combo) {
  ControlRecord record;
  if (!SnapshotControl(combo, record)) return {};
  return record.items;
}

void RegisterExuiCombobox() {
  ControlKind kind;
  kind.name = ComboboxEx::Kind;
  kind.defaults = {{ComboboxEx::CurrentItem, 0}};
  // An index the list does not have chooses no item.
  kind.normaliseWrite = [](ControlRecord& r, std::int32_t number) {
    if (number != ComboboxEx::CurrentItem) return;
    std::int32_t item = r.Int(ComboboxEx::CurrentItem);
    if (item < 0 || item > static_cast<std::int32_t>(r.items.size())) item = 0;
    r.properties[ComboboxEx::CurrentItem] = item;
  };
  kind.createView = [](ControlRef ref, QWidget* parent) -> ControlView* { return new ComboboxExView(ref, parent); };
  RegisterControlKind(std::move(kind));
}
