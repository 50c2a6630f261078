#pragma once
// The program's start and end: the entry the runtime calls, the global
// objects, the module initialisers, the settings file and the main window,
// the exit routine, and the thread starter of every worker thread
// (start_thread.h).
#include <cstdint>
#include <string>

#include "platform/runtime/windows/window_proc.h"
#include "window/start_thread.h"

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

// Opens the settings file and loads the main window (which shows it). When
// another instance already runs with the same settings file, it is brought to
// the front instead, and nothing is opened or loaded.
int OpenSettingsAndMainWindow();

// Another start with this instance's settings file asked for the window.
void OnAnotherInstanceStarted();

// The exit routine: closes the settings file and frees the globals.
void ProgramShutdown();
