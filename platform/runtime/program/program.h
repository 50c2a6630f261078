#pragma once
// The program's entry, its loop and its end, over the windows below.
//   program_lifetime.cpp  RunProgram, InitialiseRuntime, RegisterExitRoutine,
//                         FatalRuntimeError, ExecutableDirectory
//   program_loop.cpp      RunMessageLoop
#include "platform/runtime/program/program_lifetime.h"
#include "platform/runtime/program/program_loop.h"
