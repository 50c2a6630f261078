// Korvinta's entry: settings for the whole process first, then control goes
// to the window runtime, which calls ProgramStartup and, once the program's
// windows are gone, its exit routine.
#include "platform/runtime/program/process_settings.h"
#include "platform/runtime/program/program.h"
#include "platform/runtime/windows/window_runtime.h"
#include "window/startup.h"

int main(int argc, char** argv) {
  ApplyProcessSettings();
  PrepareRuntime();
  return RunProgram(argc, argv, ProgramStartup);
}
