// Keeping the item lists of a window's own list controls, with their
// selections and checks, under the control's name in the current section.
// Item lists pass between the control and a byte value unchanged.
#include "config/config_module.h"
#include "platform/runtime/loop/message_loop.h"
#include "platform/runtime/text/conversions.h"
#include "platform/runtime/text/text_ops.h"
#include "platform/runtime/windows/list_controls.h"

namespace {

constexpr std::int32_t kComboItems = 20;
constexpr std::int32_t kListItems = 17;
constexpr std::int32_t kCheckListSelected = 14;
constexpr std::int32_t kCheckListItems = 15;

// Positions in ascending order joined by ","; waiting events run after each.
std::string PositionList(const std::vector<std::int32_t>& positions) {
  std::string list;
  for (std::int32_t p : positions) {
    if (!list.empty()) list += ",";
    list += FormatValueAsText(static_cast<int>(p));
    DispatchWaitingMessages();
  }
  return list;
}

// The checked positions; waiting events run after every item, checked or not.
std::string CheckedList(ControlRef control) {
  std::string list;
  const std::int32_t count = GetListItemCount(control);
  for (std::int32_t p = 0; p < count; ++p) {
    if (GetListItemCheck(control, p)) {
      if (!list.empty()) list += ",";
      list += FormatValueAsText(static_cast<int>(p));
    }
    DispatchWaitingMessages();
  }
  return list;
}

// The positions that a stored position list names; a piece without a leading
// integer names position 0. The list controls ignore positions outside them.
template <typename Apply>
void ForEachPosition(const std::string& list, Apply apply) {
  for (const std::string& piece : SplitAtSeparator(list, ",")) {
    apply(ConvertToInt32(piece));
    DispatchWaitingMessages();
  }
}

void RestoreItems(ConfigModule& store, ControlRef control, std::int32_t number, const std::string& key) {
  const Bytes current = ReadControlProperty(control, number).AsBytes();
  WriteControlProperty(control, number, store.ReadBytes(key, current));
}

}  // namespace

void ConfigModule::SaveCheckListBox(ControlRef control, bool withSelection) {
  const std::string name = ControlNameOf(control);
  WriteBytes(name, ReadControlProperty(control, kCheckListItems).AsBytes());
  if (!withSelection) return;
  WriteNumber(name + ".选中", ReadControlProperty(control, kCheckListSelected).AsInt());
  WriteText(name + ".打勾", CheckedList(control));
}

void ConfigModule::RestoreCheckListBox(ControlRef control, bool withSelection) {
  const std::string name = ControlNameOf(control);
  const std::string checkedNow = withSelection ? CheckedList(control) : std::string();
  RestoreItems(*this, control, kCheckListItems, name);
  if (!withSelection) return;
  const double selected = ReadNumber(name + ".选中", ReadControlProperty(control, kCheckListSelected).AsInt());
  WriteControlProperty(control, kCheckListSelected, TruncateToInt32(selected));
  // Items the stored list does not name keep their checks.
  ForEachPosition(ReadText(name + ".打勾", checkedNow), [&](std::int32_t p) { SetListItemCheck(control, p, true); });
}

bool ConfigModule::SaveComboList(ControlRef control) {
  return WriteBytes(ControlNameOf(control) + ".列表", ReadControlProperty(control, kComboItems).AsBytes());
}

void ConfigModule::RestoreComboList(ControlRef control) {
  RestoreItems(*this, control, kComboItems, ControlNameOf(control) + ".列表");
}

void ConfigModule::SaveListBox(ControlRef control, bool withSelection) {
  const std::string name = ControlNameOf(control);
  WriteBytes(name, ReadControlProperty(control, kListItems).AsBytes());
  if (withSelection) WriteText(name + ".选中", PositionList(GetSelectedListItems(control)));
}

void ConfigModule::RestoreListBox(ControlRef control, bool withSelection) {
  const std::string name = ControlNameOf(control);
  const std::string selectedNow = withSelection ? PositionList(GetSelectedListItems(control)) : std::string();
  RestoreItems(*this, control, kListItems, name);
  if (!withSelection) return;
  ForEachPosition(ReadText(name + ".选中", selectedNow), [&](std::int32_t p) { SetListSelection(control, p); });
}
