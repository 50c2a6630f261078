#pragma once
// The one application object, made alike for the program and for tests; it
// lives until the process ends, and the runtime ends its own loop.

// Makes the Qt application object (once; on the main thread) with the design
// fonts mapped to installed CJK fonts. RunProgram calls it; tests call it first.
void EnsureUiApplication();

// Makes the application object from the program's arguments (with the display
// platform chosen); the caller makes sure there is none yet.
void CreateUiApplication(int argc, char** argv);
