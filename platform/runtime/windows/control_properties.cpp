// Reading and writing the numbered properties of windows and controls.
#include "platform/runtime/windows/control_properties.h"

#include <mutex>

#include "platform/runtime/windows/control_kind.h"
#include "platform/runtime/windows/window_model.h"

namespace {

// The record's kind, looked up by name on the first call only: every tick
// reads and writes properties, and a name lookup takes a lock of its own.
const ControlKind* KindOfLocked(ControlRecord& record) {
  if (record.kindEntry == nullptr) record.kindEntry = FindControlKind(record.kind);
  return record.kindEntry;
}

}  // namespace

PropertyValue ReadControlProperty(ControlRef control, std::int32_t number) {
  std::lock_guard<std::mutex> lock(ModelMutex());
  ControlRecord* record = FindLoadedRecordLocked(control);
  if (!record) return PropertyValue();
  if (control.control != 0)
    if (const ControlKind* kind = KindOfLocked(*record); kind && kind->readComputed) {
      PropertyValue computed;
      if (kind->readComputed(*record, number, computed)) return computed;
    }
  return record->Get(number);
}

void WriteControlProperty(ControlRef control, std::int32_t number, const PropertyValue& value) {
  std::lock_guard<std::mutex> lock(ModelMutex());
  ControlRecord* record = FindLoadedRecordLocked(control);
  if (!record) return;
  record->properties[number] = value;
  if (control.control == 0) {
    // Writing "centred" restores the window and centres it now, in the
    // record, so bounds written after it win; the state reads back as
    // normal, neither minimised nor maximised.
    if (number == WindowProperty::WindowState && value.AsInt() == WindowStateValue::Centred) {
      record->properties[number] = WindowStateValue::Normal;
      CentreOnScreen(*record);
    }
    MarkDirtyLocked(control);
  } else if (const ControlKind* kind = KindOfLocked(*record); kind && kind->normaliseWrite) {
    // It may change other properties too.
    kind->normaliseWrite(*record, number);
    MarkDirtyLocked(control);
  } else {
    MarkPropertyDirtyLocked(control, number);
  }
}
