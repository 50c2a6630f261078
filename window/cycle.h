#pragma once
// The work/rest cycle behind the run button: starting a phase, ending it early
// after a confirmation, the one-second phase ticks against the tick count, the
// ready states with their tips and ringtones. Also the thin wrappers for
// timers, paths and monitor power that the cycle and its neighbours use.
#include <string>

#include "platform/runtime/windows/window_proc.h"

// The run button's handlers are declared in window/handlers.h.

// Enter the ready states; withRingtone is false only for the start-up call.
void EnterReadyForRest(bool withRingtone);
void EnterReadyForWork(bool withRingtone);

// One tick of the running work / rest phase.
void UpdateWorkPhase();
void UpdateRestPhase();
// The phase timers' procedures ("gzzt" / "xxzt"); they ignore their arguments.
void WorkTickTimerProc(HWND window, UINT message, UINT_PTR timerId, DWORD time);
void RestTickTimerProc(HWND window, UINT message, UINT_PTR timerId, DWORD time);

// The ringtone at the end of work (workEnd true) or rest: the file the user
// chose when it exists, else the built-in ringtone written to its file.
void PlayRingtone(bool workEnd);
// The built-in ringtone files: beside the executable, or for an installed
// copy in $XDG_CACHE_HOME/korvinta (window/program_folders.h).
std::string WorkEndRingtoneFile();
std::string RestEndRingtoneFile();

// The worker routines of the cycle (each plays its sound and/or types its tip)
// and their thread entries, which ignore their parameter.
void AnnounceWorkStart();
void AnnounceRestStart();
void PlayConfirmSound();
void TypeWorkEndTip();
void TypeReadyTip();
DWORD AnnounceWorkStartThread(void* parameter);
DWORD AnnounceRestStartThread(void* parameter);
DWORD ConfirmSoundThread(void* parameter);
DWORD WorkEndTipThread(void* parameter);
DWORD ReadyTipThread(void* parameter);

// The tip texts the worker routines type (GBK).
std::string WorkStartTipText();
std::string RestStartTipText();
std::string WorkEndTipText();
// The ready tip for the two minutes texts as the edit boxes hold them.
std::string ReadyTipText(const std::string& workMinutes, const std::string& restMinutes);

// Monitors off (switchOff true) or on, broadcast to every top-level window.
void SetMonitorPower(bool switchOff);
// Window timers by name; arming an armed name replaces it.
void StartTimer(HWND window, const std::string& timerName, int intervalMs, TIMERPROC timerProc);
void StopTimer(HWND window, const std::string& timerName);
// True when a file or directory of that (GBK) path exists; false for "".
bool PathExists(const std::string& path);
