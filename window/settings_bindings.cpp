/*
 * Binds the settings panel to configStore: each handler reads the control's current value and
 * writes it under its key at once. The ringtone buttons keep the chosen path in their Tag property
 * as well as in the store, so the next dialog opens there. ChooseOpenFile wraps the ANSI open-file
 * dialog and puts the working directory back afterwards.
 */
#include "window/settings_bindings.h"

#include <vector>

#include "config/config_module.h"
#include "platform/exui/exui.h"
#include "platform/runtime/files/whole_files.h"
#include "platform/runtime/text/text_ops.h"
#include "platform/runtime/windows/window_runtime.h"
#include "platform/shell/open_file_dialog.h"
#include "window/globals.h"
#include "window/handlers.h"
#include "window/main_window_controls.h"
#include "window/program_folders.h"
#include "window/tray.h"
#include "window/typewriter.h"

namespace {

const char* const kWorkEndDialogTitle = "选择一首工作结束时提示的铃音（右击 铃音 按钮可恢复默认铃音）：";
const char* const kRestEndDialogTitle = "选择一首休息结束时提示的铃音（右击 铃音 按钮可恢复默认铃音）：";
const char* const kRingtoneFilter = "*.mp3|*.mp3";

// Any nonzero check state counts as checked.
bool IsChecked(ControlRef box) { return ReadControlProperty(box, ChoiceboxEx::CheckState).AsInt() != 0; }

void StoreMinutes(const char* key, ControlRef box) {
  // The text is stored as the edit box holds it, without parsing.
  configStore->WriteText(key, ReadControlProperty(box, EditboxEx::Text).AsText());
}

// A prompt off leaves its ringtone button disabled: no ringtone to choose.
void StorePrompt(const char* key, ControlRef box, ControlRef ringtoneButton) {
  configStore->WriteBool(key, IsChecked(box));
  // The button is disabled exactly when the box is unchecked.
  WriteControlProperty(ringtoneButton, ButtonEx::ElementDisabled, !IsChecked(box));
}

void ChooseRingtone(const char* key, ControlRef button, const char* title) {
  const HWND owner = NativeHandleOf(MainWindow);
  // An empty Tag means no file has been chosen, or the ringtone was reset.
  std::string initial = ReadControlProperty(button, CommonProperty::Tag).AsText();
  // An installed copy's folder is a system folder: with no file chosen yet,
  // its dialog opens in the user's music folder instead.
  if (initial.empty()) initial = ThisCopysFolders().ringtoneDialog;
  const std::string path = ChooseOpenFile(owner, initial, title, kRingtoneFilter);
  // On cancel, the Tag and the stored key keep their previous path.
  if (path.empty()) return;
  WriteControlProperty(button, CommonProperty::Tag, path);
  configStore->WriteText(key, path);
}

// Back to the built-in ringtone; the caption says so for about a second.
void ResetRingtone(const char* key, ControlRef button) {
  WriteControlProperty(button, ButtonEx::Caption, "默认");
  WriteControlProperty(button, CommonProperty::Tag, "");
  // An empty text under the key stands for the built-in ringtone.
  configStore->WriteText(key, "");
  // Messages keep being dispatched during the second, so the window stays responsive while the
  // caption shows.
  WaitPumping(1000);
  WriteControlProperty(button, ButtonEx::Caption, "铃音..");
}

}  // namespace

void OnWorkMinutesChanged() { StoreMinutes("工作时间", 编辑框EX工作时间); }
void OnRestMinutesChanged() { StoreMinutes("休息时间", 编辑框EX休息时间); }

void OnWorkEndPromptBoxClick() { StorePrompt("工作结束提示", 选择框EX工作结束时提示, 按钮EX工作结束铃音); }
void OnRestEndPromptBoxClick() { StorePrompt("休息结束提示", 选择框EX休息结束时提示, 按钮EX休息结束铃音); }

void OnTrayAtWorkStartBoxClick() {
  configStore->WriteBool("开始工作时缩到托盘", IsChecked(选择框EX开始工作时缩到托盘));
  // The setting is stored first; the window goes to the tray at once only when the box is now
  // checked and a work phase is running.
  if (IsChecked(选择框EX开始工作时缩到托盘) && currentCycleState == CycleState::Working) MinimiseToTray();
}

// Takes effect at the next rest start only.
void OnScreenOffAtRestStartBoxClick() {
  configStore->WriteBool("开始休息时自动关屏", IsChecked(选择框EX开始休息时自动关屏));
}

void OnSkipIntroBoxClick() { configStore->WriteBool("软件主旨不再提示", IsChecked(选择框EX不再提示)); }

void OnWorkEndRingtoneButtonClick() { ChooseRingtone("工作结束铃音", 按钮EX工作结束铃音, kWorkEndDialogTitle); }
void OnRestEndRingtoneButtonClick() { ChooseRingtone("休息结束铃音", 按钮EX休息结束铃音, kRestEndDialogTitle); }

void OnWorkEndRingtoneButtonRightDown() { ResetRingtone("工作结束铃音", 按钮EX工作结束铃音); }
void OnRestEndRingtoneButtonRightDown() { ResetRingtone("休息结束铃音", 按钮EX休息结束铃音); }

std::string ChooseOpenFile(HWND owner, const std::optional<std::string>& initialDirectory, const std::string& title,
                           const std::string& filter, bool keepCurrentDirectory) {
  // Captured before the dialog, it serves both as the default initial folder and as the folder
  // restored afterwards.
  const std::string saved = GetWorkingDirectory();

  // Each item followed by a zero, the last by two.
  std::string filterBytes;
  // For example, "*.mp3|*.mp3" becomes "*.mp3\0*.mp3\0\0", the double zero ending the list.
  for (const std::string& item : SplitAtSeparator(filter, "|")) {
    filterBytes += item;
    filterBytes += '\0';
  }
  filterBytes += '\0';

  // With 513 zeroed bytes against nMaxFile 512, the returned path always has a terminator, and the
  // dialog starts with no file name.
  std::vector<char> file(513, '\0');
  std::vector<char> fileTitle(512, ' ');
  fileTitle.push_back('\0');
  const std::string initial = initialDirectory.value_or(saved);

  OpenFileNameA ofn;
  ofn.lStructSize = OPENFILENAME_SIZE_76;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filterBytes.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = 512;
  ofn.lpstrFileTitle = fileTitle.data();
  ofn.nMaxFileTitle = 512;
  // An empty folder is passed as null rather than as an empty string.
  ofn.lpstrInitialDir = initial.empty() ? nullptr : initial.c_str();
  ofn.lpstrTitle = title.c_str();
  ofn.Flags = 0;

  // Zero means the dialog was cancelled or failed; both give "".
  const bool chosen = GetOpenFileNameA(&ofn);
  // The dialog may have moved the current directory.
  if (!keepCurrentDirectory) SetWorkingDirectory(saved);
  return chosen ? std::string(file.data()) : std::string();
}
