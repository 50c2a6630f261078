// The runtime's own list controls in the model: the Items list form, the
// selected and checked items, and the rules for positions outside the list.
#include "platform/runtime/windows/list_controls.h"

#include "platform/runtime/text/bytes.h"
#include "platform/runtime/windows/control_kind.h"
#include "platform/runtime/windows/window_model.h"

namespace {

// The Items and SelectedIndex numbers of a list kind; -1 where it has none.
struct ListNumbers {
  std::int32_t items = -1;
  std::int32_t selectedIndex = -1;
  bool checks = false;
};

// ListBox has no SelectedIndex: its selection lives in itemFlags. Any kind not named here gets
// items -1 and checks false, which the list functions below treat as not a list.
ListNumbers NumbersOf(const std::string& kind) {
  if (kind == "ComboBox") return {ComboBoxControl::Items, ComboBoxControl::SelectedIndex, false};
  if (kind == "ListBox") return {ListBoxControl::Items, -1, false};
  if (kind == "ChkListBox") return {ChkListBoxControl::Items, ChkListBoxControl::SelectedIndex, true};
  return {};
}

// Only a ListBox whose design attribute multiselect is non-zero may hold several selected items.
bool IsMultiSelect(const ControlRecord& r) { return r.kind == "ListBox" && r.Attribute("multiselect").AsInt() != 0; }

// A selection position as the platform's lists take it: past the end the last
// item, below -1 (or an empty list) none.
std::int32_t ClampSelection(std::int32_t position, std::size_t count) {
  // Worked: count 3, position 7 gives 2; position -5 gives -1; any position with count 0 gives -1.
  if (position < 0 || count == 0) return -1;
  return std::min<std::int32_t>(position, static_cast<std::int32_t>(count) - 1);
}

// Every item flag, selected and checked alike, is cleared. The SelectedIndex is kept but cut back:
// index 4 with a new list of 2 items becomes 1, and an empty list makes it -1.
void ReplaceItems(ControlRecord& r, std::vector<std::string> items) {
  r.items = std::move(items);
  r.itemFlags.assign(r.items.size(), 0);
  const ListNumbers n = NumbersOf(r.kind);
  if (n.selectedIndex >= 0) {
    r.properties[n.selectedIndex] = ClampSelection(r.Int(n.selectedIndex), r.items.size());
  }
}

}  // namespace

Bytes EncodeListItems(const std::vector<std::string>& items) {
  Bytes out;
  // Example: {"ab"} encodes as 01 00, then 02 00 00 00, then 'a' 'b', eight bytes in all. A count
  // of exactly 65535 also takes the escape, so the 16-bit value 65535 never means a count by
  // itself.
  if (items.size() >= 65535) {
    AppendLe16(out, 65535);
    AppendLe32(out, static_cast<std::uint32_t>(items.size()));
  } else {
    AppendLe16(out, static_cast<std::uint16_t>(items.size()));
  }
  for (const std::string& item : items) {
    AppendLe32(out, static_cast<std::uint32_t>(item.size()));
    out.insert(out.end(), item.begin(), item.end());
  }
  return out;
}

std::vector<std::string> DecodeListItems(const Bytes& bytes) {
  std::vector<std::string> items;
  // at never passes bytes.size(): each step advances only after checking what remains, so
  // bytes.size() - at cannot wrap. A short item or a count larger than the items present ends the
  // list with what was decoded so far.
  if (bytes.size() < 2) return items;
  std::size_t at = 2;
  std::uint32_t count = ReadLe16(bytes.data());
  if (count == 65535) {
    if (bytes.size() < 6) return items;
    count = ReadLe32(bytes.data() + 2);
    at = 6;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    if (bytes.size() - at < 4) break;
    const std::uint32_t length = ReadLe32(bytes.data() + at);
    at += 4;
    if (bytes.size() - at < length) break;
    items.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  }
  return items;
}

// Model rules of the list kinds, used by their kind records.
void NormaliseListWrite(ControlRecord& r, std::int32_t number) {
  const ListNumbers n = NumbersOf(r.kind);
  if (number == n.items) {
    ReplaceItems(r, DecodeListItems(r.Get(number).AsBytes()));
    // The stored bytes are dropped; ReadListItems re-encodes r.items on every read, so a write
    // followed by a read gives the decoded items, without any trailing bytes the write carried.
    r.properties.erase(number);  // read back from the items
  } else if (number == n.selectedIndex) {
    const std::int32_t position = ClampSelection(r.Int(number), r.items.size());
    r.properties[number] = position;
    // A ComboBox also copies the chosen item into Content; a position of -1 leaves Content as it
    // was.
    if (r.kind == "ComboBox" && position >= 0) r.properties[ComboBoxControl::Content] = r.items[position];
  }
}

bool ReadListItems(const ControlRecord& r, std::int32_t number, PropertyValue& out) {
  // Only the kind's Items number is computed; false for every other number makes the reader fall
  // back to the stored value.
  if (number != NumbersOf(r.kind).items) return false;
  out = EncodeListItems(r.items);
  return true;
}

std::int32_t GetListItemCount(ControlRef list) {
  ControlRecord r;
  // Works on the copy r that SnapshotControl fills, so the count is that of the moment of the
  // call.
  if (!SnapshotControl(list, r) || NumbersOf(r.kind).items < 0) return 0;
  return static_cast<std::int32_t>(r.items.size());
}

std::vector<std::int32_t> GetSelectedListItems(ControlRef list) {
  ControlRecord r;
  std::vector<std::int32_t> selected;
  if (!SnapshotControl(list, r)) return selected;
  const ListNumbers n = NumbersOf(r.kind);
  if (n.items < 0) return selected;
  // Kinds with a SelectedIndex report at most one position, and only one that lies inside the
  // current items.
  if (n.selectedIndex >= 0) {
    const std::int32_t current = r.Int(n.selectedIndex);
    if (current >= 0 && current < static_cast<std::int32_t>(r.items.size())) selected.push_back(current);
    return selected;
  }
  // ListBox: scanning the flags in index order yields the ascending order the header promises.
  for (std::size_t i = 0; i < r.itemFlags.size(); ++i)
    if (r.itemFlags[i] & kItemSelected) selected.push_back(static_cast<std::int32_t>(i));
  return selected;
}

void SetListSelection(ControlRef list, std::int32_t position) {
  EditControlRecord(list, [&](ControlRecord& r) {
    const ListNumbers n = NumbersOf(r.kind);
    // Unlike a SelectedIndex write, which is clamped, an out-of-range position is refused here:
    // position 9 on 3 items changes nothing, and the lambda returns false.
    if (n.items < 0 || position < 0 || position >= static_cast<std::int32_t>(r.items.size())) return false;
    if (n.selectedIndex >= 0) {
      r.properties[n.selectedIndex] = position;
      if (r.kind == "ComboBox") r.properties[ComboBoxControl::Content] = r.items[position];
      return true;
    }
    // A single-selection ListBox clears the selected bit of every item first; a multiple-selection
    // one only adds to the selection.
    if (!IsMultiSelect(r))
      for (auto& flags : r.itemFlags) flags &= static_cast<std::uint8_t>(~kItemSelected);
    r.itemFlags[position] |= kItemSelected;
    return true;
  });
}

bool GetListItemCheck(ControlRef list, std::int32_t position) {
  ControlRecord r;
  if (!SnapshotControl(list, r) || !NumbersOf(r.kind).checks) return false;
  // itemFlags is bounded here; ReplaceItems keeps its size equal to the item count.
  if (position < 0 || position >= static_cast<std::int32_t>(r.itemFlags.size())) return false;
  return (r.itemFlags[position] & kItemChecked) != 0;
}

void SetListItemCheck(ControlRef list, std::int32_t position, bool checked) {
  EditControlRecord(list, [&](ControlRecord& r) {
    if (!NumbersOf(r.kind).checks || position < 0 || position >= static_cast<std::int32_t>(r.itemFlags.size()))
      return false;
    // Only the checked bit changes; an item's selected bit is kept.
    if (checked)
      r.itemFlags[position] |= kItemChecked;
    else
      r.itemFlags[position] &= static_cast<std::uint8_t>(~kItemChecked);
    return true;
  });
}

void MoveControl(ControlRef control, std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
  EditControlRecord(control, [&](ControlRecord& r) {
    r.properties[CommonProperty::Left] = left;
    r.properties[CommonProperty::Top] = top;
    // Left and top are always written, so -1 there is stored as a position of -1; only width and
    // height treat -1 as keep.
    if (width != -1) r.properties[CommonProperty::Width] = width;
    if (height != -1) r.properties[CommonProperty::Height] = height;
    return true;
  });
}
