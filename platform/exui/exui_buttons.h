#pragma once
// The kinds ButtonEx, SuperbuttonEx, ImagebuttonEx, ChoiceboxEx and LabelEx.

// Registers them (InstallExui does it).
void RegisterExuiButtons();
