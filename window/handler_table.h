#pragma once
// The table by which the runtime binds the handler names of the window
// description to the program's functions (window/handlers.h).

// Hands the runtime that table.
void InstallMainWindowHandlers();
