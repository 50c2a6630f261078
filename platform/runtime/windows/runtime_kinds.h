#pragma once
// The runtime's own control kinds (list_controls.h names their numbers).

// Registers them (InitialiseRuntime and EnsureUiApplication do it).
void InstallRuntimeKinds();
