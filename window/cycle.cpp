#include "window/cycle.h"

#include <cstdint>

#include "platform/exui/exui.h"
#include "platform/runtime/files/whole_files.h"
#include "platform/runtime/loop/message_loop.h"
#include "platform/runtime/loop/tick_clock.h"
#include "platform/runtime/program/program.h"
#include "platform/runtime/system/sound.h"
#include "platform/runtime/text/conversions.h"
#include "platform/runtime/windows/window_runtime.h"
#include "resources/builtin_data.h"
#include "window/duration_text.h"
#include "window/globals.h"
#include "window/main_window.h"
#include "window/main_window_controls.h"
#include "window/program_folders.h"
#include "window/startup.h"
#include "window/tray.h"

namespace {

// What differs between the two running phases.
struct Phase {
  CycleState readyState;  // the state a click starts this phase from
  CycleState runningState;
  const char* caption;  // run-button caption when the phase starts
  const char* picture;  // built-in run-button picture while it runs
  ThreadRoutine announce;
  const char* timerName;
  TIMERPROC timerProc;
  const char* actionCaption;
  ControlRef optionBox;    // checked: the option action when the phase starts
  const char* tickPrefix;  // caption prefix of every tick
  ControlRef minutesBox;
  const char* question;  // early-end confirmation
  void (*enterNext)(bool withRingtone);
};

const Phase kWork{
    CycleState::ReadyForWork,   CycleState::Working,
    "当前处于工作状态",         "WorkingPicture.png",
    AnnounceWorkStartThread,    "gzzt",
    WorkTickTimerProc,          "马上缩到托盘 >>",
    选择框EX开始工作时缩到托盘, "当前处于工作状态\r\n已工作 ",
    编辑框EX工作时间,           "确定要提前结束工作状态吗？\r\n这将进入休息前准备状态！",
    EnterReadyForRest,
};

const Phase kRest{
    CycleState::ReadyForRest,   CycleState::Resting,
    "当前处于休息状态",         "RestingPicture.png",
    AnnounceRestStartThread,    "xxzt",
    RestTickTimerProc,          "马上关闭屏幕 >>",
    选择框EX开始休息时自动关屏, "当前处于休息状态\r\n已休息 ",
    编辑框EX休息时间,           "确定要提前结束休息状态吗？\r\n这将进入工作前准备状态！",
    EnterReadyForWork,
};

HWND MainWindowHandle() { return NativeHandleOf(MainWindow); }

bool IsChecked(ControlRef box) { return ReadControlProperty(box, ChoiceboxEx::CheckState).AsInt() != 0; }

float MinutesOf(ControlRef minutesBox) {
  return ConvertToSingle(ReadControlProperty(minutesBox, EditboxEx::Text).AsText());
}

// Elapsed milliseconds since the phase start; unsigned 32-bit arithmetic keeps
// it right when the tick count passes 2^31 or wraps at 2^32.
std::uint32_t ElapsedMs() { return GetTickCountMs() - phaseStartTick; }

// The progress bar's maximum: the phase's seconds cut toward zero. The
// property is a signed 32-bit value, so lengths beyond it are clamped.
std::int32_t SecondsOfMinutes(float minutes) { return TruncateToInt32(static_cast<double>(minutes) * 60); }

void StartThreadOf(ThreadRoutine routine) {
  DWORD threadId = 0;
  StartThread(routine, nullptr, threadId);
}

void StartPhase(const Phase& phase) {
  currentCycleState = phase.runningState;
  phaseStartTick = GetTickCountMs();
  WriteControlProperty(超级按钮EX运行, SuperbuttonEx::Caption, phase.caption);
  WriteControlProperty(超级按钮EX运行, SuperbuttonEx::Picture, BuiltInData(phase.picture));
  StopAllSound();  // a ringtone still playing ends with the new phase
  StartThreadOf(phase.announce);
  StartTimer(MainWindowHandle(), phase.timerName, 1000, phase.timerProc);
  WriteControlProperty(按钮特定动作, ButtonEx::Caption, phase.actionCaption);
  if (IsChecked(phase.optionBox)) {
    if (phase.runningState == CycleState::Working)
      MinimiseToTray();
    else
      SetMonitorPower(true);
  }
}

Bytes WindowIconBytes() {
  const PropertyValue icon = ReadControlProperty(窗口EX1, WindowEx::WindowIcon);
  // A property never set reads as integer 0: no icon.
  if (!icon.IsBytes() && !icon.IsText()) return {};
  return icon.AsBytes();
}

void EndPhaseEarly(const Phase& phase) {
  const CycleState atClick = currentCycleState;
  StartThreadOf(ConfirmSoundThread);
  const Bytes swatch =
      phase.runningState == CycleState::Working ? ConfirmBoxSwatch() : BuiltInData("BrightPurpleBoxColour.png");
  const Bytes icon = WindowIconBytes();
  const std::int32_t answer = exui_gaojixinxikuangEX_qitamingling(phase.question, BuiltInData("ConfirmBoxPicture.png"),
                                                                  icon, "信息 :", swatch, "是的", "不要");
  // The box's own loop keeps the ticks running: a phase that ended meanwhile
  // wins over the answer.
  if (answer == 1 && currentCycleState == atClick) phase.enterNext(true);
}

void UpdatePhase(const Phase& phase) {
  if (currentCycleState != phase.runningState) {
    StopTimer(MainWindowHandle(), phase.timerName);
    return;
  }
  WriteControlProperty(超级按钮EX运行, SuperbuttonEx::Caption,
                       std::string(phase.tickPrefix) + FormatDuration(ElapsedMs(), true));
  WriteControlProperty(进度条EX1, ProgressbarEx::Maximum, SecondsOfMinutes(MinutesOf(phase.minutesBox)));
  WriteControlProperty(进度条EX1, ProgressbarEx::Value, static_cast<std::int32_t>(ElapsedMs() / 1000));
  // Measured against the tick count every time, so late or merged ticks do
  // not move the end; the edit box is read anew so a change applies now.
  const double elapsedSeconds = ElapsedMs() / 1000.0;
  const double lengthSeconds = static_cast<double>(MinutesOf(phase.minutesBox)) * 60;
  if (elapsedSeconds - lengthSeconds >= -1e-7) {
    StopTimer(MainWindowHandle(), phase.timerName);
    phase.enterNext(true);
    if (!ReadControlProperty(MainWindowSelf, CommonProperty::Visible).AsBool())
      WriteControlProperty(MainWindowSelf, CommonProperty::Visible, true);
    BringToFront(MainWindow);
  }
}

void EnterReady(CycleState state, const char* picture, const char* caption) {
  currentCycleState = state;
  WriteControlProperty(超级按钮EX运行, SuperbuttonEx::Picture, BuiltInData(picture));
  WriteControlProperty(超级按钮EX运行, SuperbuttonEx::Caption, caption);
  WriteControlProperty(进度条EX1, ProgressbarEx::Maximum, 0);
  WriteControlProperty(进度条EX1, ProgressbarEx::Value, 0);
}

}  // namespace

void OnRunButtonClick() {
  switch (currentCycleState) {
    case CycleState::ReadyForWork:
      StartPhase(kWork);
      break;
    case CycleState::ReadyForRest:
      StartPhase(kRest);
      break;
    case CycleState::Working:
      EndPhaseEarly(kWork);
      break;
    case CycleState::Resting:
      EndPhaseEarly(kRest);
      break;
  }
  UpdateActionButton();
}

void OnRunButtonRightDown() { StopAllSound(); }

void EnterReadyForRest(bool withRingtone) {
  EnterReady(CycleState::ReadyForRest, "ReadyForRestPicture.png", "开始休息");
  UpdateActionButton();
  StartThreadOf(WorkEndTipThread);
  if (withRingtone && IsChecked(选择框EX工作结束时提示)) PlayRingtone(true);
}

void EnterReadyForWork(bool withRingtone) {
  EnterReady(CycleState::ReadyForWork, "ReadyForWorkPicture.png", "开始工作");
  SetMonitorPower(false);  // sent at every entry, also when none was switched off
  // State, caption and progress bar are already written, so a tick or click
  // handled here sees the ready state.
  DispatchWaitingMessages();
  UpdateActionButton();
  StartThreadOf(ReadyTipThread);
  if (withRingtone && IsChecked(选择框EX休息结束时提示)) PlayRingtone(false);
}

void UpdateWorkPhase() { UpdatePhase(kWork); }
void UpdateRestPhase() { UpdatePhase(kRest); }

void WorkTickTimerProc(HWND, UINT, UINT_PTR, DWORD) { UpdateWorkPhase(); }
void RestTickTimerProc(HWND, UINT, UINT_PTR, DWORD) { UpdateRestPhase(); }

std::string WorkEndRingtoneFile() { return ThisCopysFolders().ringtones + "/工作结束提示铃音.mp3"; }
std::string RestEndRingtoneFile() { return ThisCopysFolders().ringtones + "/休息结束提示铃音.mp3"; }

void PlayRingtone(bool workEnd) {
  const ControlRef button = workEnd ? 按钮EX工作结束铃音 : 按钮EX休息结束铃音;
  const std::string path = ReadControlProperty(button, CommonProperty::Tag).AsText();
  if (PathExists(path)) {
    // A chosen file plays where it lies, once; one that cannot be played
    // stays silent rather than falling back.
    StartMp3Playback(1, path);
    return;
  }
  // MP3 playback takes file names only: the built-in ringtone is written
  // whole before every play, so a deleted or altered copy is mended.
  const std::string file = workEnd ? WorkEndRingtoneFile() : RestEndRingtoneFile();
  MakeFolderPath(ThisCopysFolders().ringtones);  // an installed copy's may not exist yet
  WriteWholeFile(file, BuiltInData(workEnd ? "DefaultWorkEndRingtone.mp3" : "DefaultRestEndRingtone.mp3"));
  StartMp3Playback(workEnd ? 1 : 5, file);
}
