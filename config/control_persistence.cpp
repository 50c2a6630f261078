// Keeping the state of a window's own controls (not the skinned ones) under
// their names in the current section: the walk over a window's controls and
// the pairs for single values. The list pairs are in list_persistence.cpp.
#include "config/config_module.h"
#include "platform/runtime/loop/message_loop.h"
#include "platform/runtime/text/conversions.h"
#include "platform/runtime/text/text_ops.h"

namespace {

// Property numbers of the runtime's kinds.
constexpr std::int32_t kEditContent = 8;
constexpr std::int32_t kChecked = 18;  // CheckBox, RadioBox
constexpr std::int32_t kComboContent = 9;
constexpr std::int32_t kComboSelected = 19;
constexpr std::int32_t kColour = 8;
constexpr std::int32_t kMenuCaption = 0;
constexpr std::int32_t kMenuChecked = 1;

// A control whose Tag equals this text is passed over by the walk, in both directions.
const char kNoSaveTag[] = "禁止保存";
// A Tag equal to this text switches Button and EditBox controls to byte values, which live in
// files of their own rather than in the INI text; the other kinds ignore it.
const char kBytesTag[] = "字节集方式";

// Name prefixes in the order they are tried, and the kind each one names.
struct KindPrefix {
  const char* prefix;
  const char* kind;
};
// Tried in order, and the first prefix that heads the name wins. The name alone is not enough: the
// walk also requires the control's actual kind to equal the kind found here.
const KindPrefix kPrefixes[] = {
    {"按钮", "Button"},     {"编辑框", "EditBox"}, {"选择框", "CheckBox"},       {"单选框", "RadioBox"},
    {"组合框", "ComboBox"}, {"列表框", "ListBox"}, {"选择列表框", "ChkListBox"}, {"颜色选择器", "ColorPicker"},
};

// The kind that the name's leading bytes name; null when none does.
const char* KindOfName(const std::string& name) {
  for (const KindPrefix& p : kPrefixes) {
    const std::string prefix = p.prefix;
    // Compared by bytes, so a GBK prefix matches only whole at the head of the name.
    if (TextHead(name, static_cast<int>(prefix.size())) == prefix) return p.kind;
  }
  return nullptr;
}

std::string TagOf(ControlRef control) { return ReadControlProperty(control, CommonProperty::Tag).AsText(); }

// A text's bytes up to its first zero byte, as a byte value restores into a text.
std::string TextUpToZero(const Bytes& bytes) {
  std::string text(bytes.begin(), bytes.end());
  return text.substr(0, text.find('\0'));
}

}  // namespace

void ConfigModule::SaveOrRestoreControls(WindowId window, bool restore, const std::string& sectionOrCurrent,
                                         const std::vector<std::string>& excludeNames, bool withComboList,
                                         bool withComboText) {
  // The named section stays current after the walk, for later typed reads and writes.
  if (!sectionOrCurrent.empty()) SetSection(sectionOrCurrent);
  // The set of controls is fixed here; events that run during the walk may
  // remove one, whose name then reads empty, so it is passed over.
  const std::vector<FoundControl> found = FindControls(window);
  for (const FoundControl& c : found) {
    // Handlers run before each control, which is why a removed control must be tolerated below.
    DispatchWaitingMessages();
    const std::string name = ControlNameOf(c.ref);
    if (name.empty()) continue;
    bool excluded = false;
    // Only an exact, whole-name match excludes a control.
    for (const std::string& e : excludeNames) excluded = excluded || e == name;
    if (excluded) continue;
    const char* kind = KindOfName(name);
    if (!kind || c.kind != kind) continue;
    const std::string tag = TagOf(c.ref);
    if (tag == kNoSaveTag) continue;
    const bool bytesMode = tag == kBytesTag;
    const std::string k = kind;
    if (k == "Button") {
      // The casts give both branches of the conditional the type void, since most Restore forms
      // return void and the Save forms return bool.
      restore ? RestoreButtonTag(c.ref, bytesMode) : (void)SaveButtonTag(c.ref, bytesMode);
    } else if (k == "EditBox") {
      restore ? RestoreEditBox(c.ref, bytesMode) : (void)SaveEditBox(c.ref, bytesMode);
    } else if (k == "CheckBox") {
      restore ? (void)RestoreCheckBox(c.ref) : (void)SaveCheckBox(c.ref);
    } else if (k == "RadioBox") {
      restore ? (void)RestoreRadioBox(c.ref) : (void)SaveRadioBox(c.ref);
    } else if (k == "ComboBox") {
      // The selection goes back first, while the old items are still there.
      restore ? RestoreComboSelection(c.ref) : (void)SaveComboSelection(c.ref);
      // The list and the text are handled only on request, after the selection; each is kept under
      // its own key.
      if (withComboList) restore ? RestoreComboList(c.ref) : (void)SaveComboList(c.ref);
      if (withComboText) restore ? RestoreComboText(c.ref) : (void)SaveComboText(c.ref);
    } else if (k == "ListBox") {
      // Both list kinds keep their selection here (the default withSelection).
      restore ? RestoreListBox(c.ref) : SaveListBox(c.ref);
    } else if (k == "ChkListBox") {
      restore ? RestoreCheckListBox(c.ref) : SaveCheckListBox(c.ref);
    } else if (k == "ColorPicker") {
      restore ? RestoreColorPicker(c.ref) : (void)SaveColorPicker(c.ref);
    }
  }
}

// Keyed by the item's caption, not by a name; the walk never reaches menu items, so this is called
// directly.
bool ConfigModule::SavePropertyFlag(ControlRef menuItem) {
  return WriteBool(ReadControlProperty(menuItem, kMenuCaption).AsText(),
                   ReadControlProperty(menuItem, kMenuChecked).AsBool());
}

bool ConfigModule::RestorePropertyFlag(ControlRef menuItem) {
  const std::string key = ReadControlProperty(menuItem, kMenuCaption).AsText();
  // The current check state is the default, so a missing key leaves the item as it is; the result
  // is the state read back after writing.
  WriteControlProperty(menuItem, kMenuChecked, ReadBool(key, ReadControlProperty(menuItem, kMenuChecked).AsBool()));
  return ReadControlProperty(menuItem, kMenuChecked).AsBool();
}

bool ConfigModule::SaveCheckBox(ControlRef control) {
  return WriteBool(ControlNameOf(control), ReadControlProperty(control, kChecked).AsBool());
}

bool ConfigModule::RestoreCheckBox(ControlRef control) {
  WriteControlProperty(control, kChecked,
                       ReadBool(ControlNameOf(control), ReadControlProperty(control, kChecked).AsBool()));
  return ReadControlProperty(control, kChecked).AsBool();
}

// A radio box is kept exactly like a check box, under its name as a bool.
bool ConfigModule::SaveRadioBox(ControlRef control) { return SaveCheckBox(control); }

bool ConfigModule::RestoreRadioBox(ControlRef control) { return RestoreCheckBox(control); }

bool ConfigModule::SaveEditBox(ControlRef control, bool bytesMode) {
  const std::string content = ReadControlProperty(control, kEditContent).AsText();
  // False also when the name holds a separator or a NUL byte, or is "." or ".." (ByteValuePath
  // gives no path then).
  if (bytesMode) return WriteBytes(ControlNameOf(control), RawBytesOf(content));
  return WriteText(ControlNameOf(control), content);
}

void ConfigModule::RestoreEditBox(ControlRef control, bool bytesMode) {
  const std::string content = ReadControlProperty(control, kEditContent).AsText();
  const std::string name = ControlNameOf(control);
  WriteControlProperty(control, kEditContent,
                       bytesMode ? TextUpToZero(ReadBytes(name, RawBytesOf(content))) : ReadText(name, content));
}

bool ConfigModule::SaveButtonTag(ControlRef control, bool bytesMode) {
  // The suffix keeps the tag's key apart from the key under the bare name.
  const std::string key = ControlNameOf(control) + ".标记";
  if (bytesMode) return WriteBytes(key, RawBytesOf(TagOf(control)));
  return WriteText(key, TagOf(control));
}

void ConfigModule::RestoreButtonTag(ControlRef control, bool bytesMode) {
  const std::string key = ControlNameOf(control) + ".标记";
  const std::string tag = TagOf(control);
  WriteControlProperty(control, CommonProperty::Tag,
                       bytesMode ? TextUpToZero(ReadBytes(key, RawBytesOf(tag))) : ReadText(key, tag));
}

bool ConfigModule::SaveComboSelection(ControlRef control) {
  return WriteNumber(ControlNameOf(control), ReadControlProperty(control, kComboSelected).AsInt());
}

void ConfigModule::RestoreComboSelection(ControlRef control) {
  // Stored through WriteNumber as a double; the truncation brings it back to an int, so a stored 2
  // restores selection 2.
  const double stored = ReadNumber(ControlNameOf(control), ReadControlProperty(control, kComboSelected).AsInt());
  WriteControlProperty(control, kComboSelected, TruncateToInt32(stored));
}

bool ConfigModule::SaveComboText(ControlRef control) {
  // Under a suffixed key, because the bare name already holds the selection number.
  return WriteText(ControlNameOf(control) + ".内容", ReadControlProperty(control, kComboContent).AsText());
}

void ConfigModule::RestoreComboText(ControlRef control) {
  const std::string key = ControlNameOf(control) + ".内容";
  WriteControlProperty(control, kComboContent, ReadText(key, ReadControlProperty(control, kComboContent).AsText()));
}

bool ConfigModule::SaveColorPicker(ControlRef control) {
  return WriteNumber(ControlNameOf(control), ReadControlProperty(control, kColour).AsInt());
}

void ConfigModule::RestoreColorPicker(ControlRef control) {
  // Same round trip as the combo selection: an int out, a double stored, truncated back on
  // restore.
  const double stored = ReadNumber(ControlNameOf(control), ReadControlProperty(control, kColour).AsInt());
  WriteControlProperty(control, kColour, TruncateToInt32(stored));
}
