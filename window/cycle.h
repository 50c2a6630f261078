#pragma once
// The work/rest cycle behind the run button: starting a phase, ending it early
// after a confirmation, the one-second phase ticks against the tick count, the
// ready states with their tips and ringtones (cycle.cpp). It includes the
// headers of its neighbours: the worker threads (phase_workers.h) and the thin
// wrappers for timers, paths and monitor power (cycle_wrappers.h).
#include <string>

#include "platform/runtime/windows/window_proc.h"
#include "window/cycle_wrappers.h"
#include "window/phase_workers.h"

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
