#include "window/main_window.h"

#include <cstdint>

#include "config/config_module.h"
#include "platform/exui/exui.h"
#include "platform/runtime/text/conversions.h"
#include "platform/runtime/windows/window_runtime.h"
#include "resources/builtin_data.h"
#include "window/cycle.h"
#include "window/globals.h"
#include "window/intro.h"
#include "window/main_window_controls.h"
#include "window/share_strip.h"
#include "window/startup.h"
#include "window/tray.h"

namespace {

constexpr ColourSchemeLook kLightBlue{"淡蓝色系", "LightBlueSkin.png", 0xE09923, "LightBlueBoxColour.png"};
constexpr ColourSchemeLook kBrightPurple{"艳紫色系", "BrightPurpleSkin.png", 0xFF0090, "BrightPurpleBoxColour.png"};

PropertyValue Read(ControlRef control, std::int32_t number) { return ReadControlProperty(control, number); }
void Write(ControlRef control, std::int32_t number, const PropertyValue& value) {
  WriteControlProperty(control, number, value);
}

// The layout of the switch's two states.
struct PanelLayout {
  std::int32_t runButtonHeight;
  std::int32_t progressBarTop;
  std::int32_t shareStripVisible;
};
constexpr PanelLayout kPanelOpen{152, 328, 0};
constexpr PanelLayout kPanelClosed{240, 416, 1};

bool SwitchPressed() { return Read(图片按钮EX1, ImagebuttonEx::Pressed).AsInt() != 0; }

}  // namespace

const ColourSchemeLook* LookOfColourScheme(std::int32_t item) {
  switch (static_cast<ColourScheme>(item)) {
    case ColourScheme::LightBlue:
      return &kLightBlue;
    case ColourScheme::BrightPurple:
      return &kBrightPurple;
  }
  return nullptr;
}

const Bytes& ConfirmBoxSwatch() {
  const ColourSchemeLook* look = LookOfColourScheme(Read(组合框EX色系, ComboboxEx::CurrentItem).AsInt());
  if (look == nullptr) look = LookOfColourScheme(static_cast<std::int32_t>(ColourScheme::LightBlue));
  return BuiltInData(look->swatchName);
}

void OnMainWindowReady() {
  // 1. The colour list: items 1 and 2.
  exui_qingkong_ComboboxEx(组合框EX色系);
  exui_jiaruxiangmu_ComboboxEx(组合框EX色系, kLightBlue.listText);
  exui_jiaruxiangmu_ComboboxEx(组合框EX色系, kBrightPurple.listText);

  // 2. Every start shows the share strip and the tall run button.
  LayoutForSettingsPanel();

  // 3.
  configStore->SetSection("基本设置");

  // 4. The colour scheme. A hand-edited value above the last scheme names
  // none; it gets the first scheme, as a value below 1 does.
  const double stored = configStore->ReadNumber("界面色系", Read(组合框EX色系, ComboboxEx::CurrentItem).AsDouble());
  Write(组合框EX色系, ComboboxEx::CurrentItem, TruncateToInt32(stored));
  const std::int32_t item = Read(组合框EX色系, ComboboxEx::CurrentItem).AsInt();
  if (!LookOfColourScheme(item))
    Write(组合框EX色系, ComboboxEx::CurrentItem, static_cast<std::int32_t>(ColourScheme::LightBlue));

  // 5.
  ApplyColourScheme();

  // 6. The minutes, shown as stored, numeric or not.
  Write(编辑框EX工作时间, EditboxEx::Text,
        configStore->ReadText("工作时间", Read(编辑框EX工作时间, EditboxEx::Text).AsText()));
  Write(编辑框EX休息时间, EditboxEx::Text,
        configStore->ReadText("休息时间", Read(编辑框EX休息时间, EditboxEx::Text).AsText()));

  // 7. and 8. The end prompts; a ringtone button works only with its prompt on.
  Write(选择框EX工作结束时提示, ChoiceboxEx::CheckState,
        configStore->ReadBool("工作结束提示", Read(选择框EX工作结束时提示, ChoiceboxEx::CheckState).AsBool()));
  Write(按钮EX工作结束铃音, ButtonEx::ElementDisabled, !Read(选择框EX工作结束时提示, ChoiceboxEx::CheckState).AsBool());
  Write(选择框EX休息结束时提示, ChoiceboxEx::CheckState,
        configStore->ReadBool("休息结束提示", Read(选择框EX休息结束时提示, ChoiceboxEx::CheckState).AsBool()));
  Write(按钮EX休息结束铃音, ButtonEx::ElementDisabled, !Read(选择框EX休息结束时提示, ChoiceboxEx::CheckState).AsBool());

  // 9. The chosen ringtones' paths.
  Write(按钮EX工作结束铃音, CommonProperty::Tag,
        configStore->ReadText("工作结束铃音", Read(按钮EX工作结束铃音, CommonProperty::Tag).AsText()));
  Write(按钮EX休息结束铃音, CommonProperty::Tag,
        configStore->ReadText("休息结束铃音", Read(按钮EX休息结束铃音, CommonProperty::Tag).AsText()));

  // 10.
  Write(
      选择框EX开始休息时自动关屏, ChoiceboxEx::CheckState,
      configStore->ReadBool("开始休息时自动关屏", Read(选择框EX开始休息时自动关屏, ChoiceboxEx::CheckState).AsBool()));
  Write(
      选择框EX开始工作时缩到托盘, ChoiceboxEx::CheckState,
      configStore->ReadBool("开始工作时缩到托盘", Read(选择框EX开始工作时缩到托盘, ChoiceboxEx::CheckState).AsBool()));

  // 11.
  Write(超级按钮EX运行, SuperbuttonEx::Picture, BuiltInData("ReadyForWorkPicture.png"));

  // 12. The share strip, shown expanded, collapses after a second; the flag
  // is set before the thread that clears it starts.
  shareBarExpanded.store(1);
  DWORD threadId = 0;
  StartThread(CollapseShareBarThread, nullptr, threadId);

  // 13. Goes to no control: the check box keeps its design state.
  const bool skipIntro = configStore->ReadBool("软件主旨不再提示");

  // 14. The window grows at once, or the introduction is typed first.
  if (skipIntro) {
    StartWindowGrow();
  } else {
    StartThread(ShowIntroThread, nullptr, threadId);
  }

  // 15. The notification icon, last.
  InstallTrayIcon(MainWindow, std::nullopt, "Korvinta", OnTrayIconNotifyEntry);
}

void LayoutForSettingsPanel() {
  const PanelLayout& layout = SwitchPressed() ? kPanelOpen : kPanelClosed;
  Write(超级按钮EX运行, CommonProperty::Height, layout.runButtonHeight);
  Write(进度条EX1, CommonProperty::Top, layout.progressBarTop);
  for (ControlRef button :
       {超级按钮EX豆瓣, 超级按钮EXQQ空间, 超级按钮EX软件主页, 超级按钮EX新浪微博, 超级按钮EX腾讯微博})
    Write(button, SuperbuttonEx::ElementVisible, layout.shareStripVisible);
}

void OnSettingsSwitchClick() {
  Write(图片按钮EX1, ImagebuttonEx::Pressed, (Read(图片按钮EX1, ImagebuttonEx::Pressed).AsInt() & 1) ^ 1);
  Write(分组框EX1, MinutesboxEx::ElementVisible, Read(图片按钮EX1, ImagebuttonEx::Pressed).AsInt());
  LayoutForSettingsPanel();
  UpdateActionButton();
}

void UpdateActionButton() {
  // The button shares its row with the share strip, which the open panel replaces.
  const bool running = currentCycleState == CycleState::Working || currentCycleState == CycleState::Resting;
  Write(按钮特定动作, ButtonEx::ElementVisible, running && !SwitchPressed());
}

void OnActionButtonClick() {
  const std::string caption = Read(按钮特定动作, ButtonEx::Caption).AsText();
  if (caption == "马上缩到托盘 >>") {
    MinimiseToTray();
  } else if (caption == "马上关闭屏幕 >>") {
    SetMonitorPower(true);
  }
}

void OnColourSchemeSelected() {
  configStore->WriteNumber("界面色系", Read(组合框EX色系, ComboboxEx::CurrentItem).AsDouble());
  ApplyColourScheme();
}

void ApplyColourScheme() {
  // Only the two schemes are served; start-up makes sure the list holds one.
  if (const ColourSchemeLook* look = LookOfColourScheme(Read(组合框EX色系, ComboboxEx::CurrentItem).AsInt()))
    Write(窗口EX1, WindowEx::SkinPicture, BuiltInData(look->skinName));
  if (const ColourSchemeLook* look = LookOfColourScheme(Read(组合框EX色系, ComboboxEx::CurrentItem).AsInt()))
    Write(编辑框EX滚动提示, EditboxEx::TextColour, look->tipColour);
}
