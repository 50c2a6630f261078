#pragma once
// Installing the EX_UI kinds (exui.h) in the runtime.

// Registers the kinds below with the runtime; call once before InitialiseRuntime
// (or before LoadWindowDescriptions in tests).
void InstallExui();
