#pragma once
// The program's entry and end: the runtime's start-up, the exit routine and
// the fatal-error path.
#include <string>

// The runtime's application: makes the application object, calls startup,
// then destroys any window left, waits up to 2 s for worker threads
// (CreateThread; says so on stderr when some are left), runs the exit routine
// once and returns startup's result as the process's exit code.
int RunProgram(int argc, char** argv, int (*startup)());

// The runtime's own start-up: the current directory becomes the executable's
// directory and the window descriptions of the resource source are loaded.
// A description that does not load is a fatal runtime error.
void InitialiseRuntime();

using ExitRoutine = void (*)();
// The one exit routine (a later call replaces it); RunProgram runs it once at
// a normal end, after the windows are gone and their widgets freed. It never
// runs after a fatal error.
void RegisterExitRoutine(ExitRoutine routine);

// The fatal-error path: a box titled "错误" with the text, then the process
// ends with exit code -1 (status 255); the exit routine does not run.
[[noreturn]] void FatalRuntimeError(const std::string& text);

// The program file's directory, without a trailing "/", as a program path
// (see NativeFileName).
std::string ExecutableDirectory();
