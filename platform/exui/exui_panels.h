#pragma once
// The kinds MinutesboxEx, ProgressbarEx and WindowEx.

// Registers them (InstallExui does it).
void RegisterExuiPanels();
