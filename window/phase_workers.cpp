// The cycle's worker threads: each plays its sound and/or types its tip, then
// ends. Sounds start first and return at once, so typing begins while they play.
#include "window/phase_workers.h"

#include "platform/exui/exui.h"
#include "platform/runtime/system/sound.h"
#include "platform/runtime/text/conversions.h"
#include "platform/runtime/text/text_ops.h"
#include "platform/runtime/windows/window_runtime.h"
#include "resources/builtin_data.h"
#include "window/cycle.h"
#include "window/main_window_controls.h"
#include "window/typewriter.h"

namespace {

// Layout: a blank first line, the phase line, then the stop hint indented by five spaces and the
// advice indented by ten.
std::string StartTipText(const char* firstLine) {
  return std::string("\r\n") + firstLine + "\r\n" + TextCopies(" ", 5) + "可以随时停止状态(再次点击)\r\n" +
         TextCopies(" ", 10) + "但建议按照程序让它自然走完";
}

// A minutes text as the ready tip shows it: its number in single precision.
std::string MinutesShown(const std::string& text) { return FormatValueAsText(ConvertToSingle(text)); }

}  // namespace

std::string WorkStartTipText() { return StartTipText("现在进入工作状态"); }
std::string RestStartTipText() { return StartTipText("现在进入休息状态"); }

std::string WorkEndTipText() {
  return std::string("\r\n工作时间结束啦！\r\n") + TextCopies(" ", 5) + "进入休息状态请点击\r\n" + TextCopies(" ", 10) +
         "下方的[开始休息]按钮";
}

// The edit boxes' raw texts come in, and the tip shows the single-precision number each one
// converts to, not the text as typed.
std::string ReadyTipText(const std::string& workMinutes, const std::string& restMinutes) {
  return "已经准备就绪：工作 " + MinutesShown(workMinutes) + " 分钟，休息 " + MinutesShown(restMinutes) +
         " 分钟。\r\n请点击[开始工作]按钮\r\n\r\n" + TextCopies(" ", 14) + "---- 更多设置可以点击右下角开关按钮";
}

void AnnounceWorkStart() {
  // Both start announcements play the same sound; they differ only in the first line of their tip.
  PlayWavData(BuiltInData("PhaseStartSound.wav"));
  TypeTip(WorkStartTipText());
}

void AnnounceRestStart() {
  PlayWavData(BuiltInData("PhaseStartSound.wav"));
  TypeTip(RestStartTipText());
}

void PlayConfirmSound() { PlayWavData(BuiltInData("ConfirmSound.wav")); }

void TypeWorkEndTip() { TypeTip(WorkEndTipText()); }

void TypeReadyTip() {
  // The minutes are read on the worker thread at the moment it runs, so the tip shows the values
  // as they stand then.
  TypeTip(ReadyTipText(ReadControlProperty(编辑框EX工作时间, EditboxEx::Text).AsText(),
                       ReadControlProperty(编辑框EX休息时间, EditboxEx::Text).AsText()));
}

// Each thread entry ignores its parameter, runs one routine to its end and returns 0, matching the
// signature StartThread expects.
DWORD AnnounceWorkStartThread(void*) {
  AnnounceWorkStart();
  return 0;
}

DWORD AnnounceRestStartThread(void*) {
  AnnounceRestStart();
  return 0;
}

DWORD ConfirmSoundThread(void*) {
  PlayConfirmSound();
  return 0;
}

DWORD WorkEndTipThread(void*) {
  TypeWorkEndTip();
  return 0;
}

DWORD ReadyTipThread(void*) {
  TypeReadyTip();
  return 0;
}
