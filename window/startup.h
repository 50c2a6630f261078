#pragma once
// The program's start and end: the entry the runtime calls, the global
// objects, the module initialisers, the settings file and the main window,
// the exit routine, and the thread starter of every worker thread.
#include <cstdint>
#include <string>

#include "platform/runtime/windows/window_proc.h"

// What the runtime must know before it calls ProgramStartup: the skinned
// control kinds, the built-in data (window descriptions, pictures) and the
// handler table.
void PrepareRuntime();

// Called once by the runtime on the UI thread; returns 0 once the message loop
// has ended.
int ProgramStartup();

// Creates configStore (a new settings store, no file open) and trayData (every
// field 0, its three text arrays zero-filled).
void CreateGlobals();

// The module initialisers, run in this order; their results are not examined.
int FirstModuleInit();
int RegisterTaskbarCreated();  // taskbarCreatedMessage := "TaskbarCreated"'s number
int InitInterfaceIds();
int FourthModuleInit();
int FifthModuleInit();

// "Korvinta.ini" in the settings folder of this copy: the executable's
// directory, or for an installed copy $XDG_CONFIG_HOME/korvinta
// (window/program_folders.h).
std::string SettingsFilePath();

// Opens the settings file and loads the main window (which shows it).
int OpenSettingsAndMainWindow();

// The exit routine: closes the settings file and frees the globals.
void ProgramShutdown();

// A worker thread's routine; the parameter is ignored by every caller.
using ThreadRoutine = DWORD (*)(void* parameter);
using ThreadHandle = std::uintptr_t;

// Starts routine(parameter) on a new thread at once. The thread is never
// waited for; the handle needs no release (0 when no thread could be made).
// threadId receives a number unique in the process (0 on failure).
ThreadHandle StartThread(ThreadRoutine routine, void* parameter, DWORD& threadId);
// How many threads started by StartThread have not returned yet; tests wait
// for 0 so that no worker of one test reaches the next one's window.
int RunningWorkerThreads();
