#pragma once
// The UI thread's message loop, which runs while a program window exists.

// Runs the UI thread's loop while at least one program window exists; returns
// when the last one is destroyed (also when that happened before the call, or
// when no window was ever loaded).
void RunMessageLoop();
