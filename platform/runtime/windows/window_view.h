#pragma once
// The Qt side of a window: its widgets, made from and repainted from its
// records (UI thread).
#include <cstdint>
#include <vector>

#include "platform/runtime/windows/window_types.h"

class QWidget;
class ControlView;

void CreateWindowViews(WindowId window);
void DestroyWindowViews(WindowId window);
void ApplyRecordToView(ControlRef ref);
// Hands the view the values of the properties written since its last
// repaint, or its whole record when it takes one of them only with the rest.
void ApplyPropertiesToView(ControlRef ref, const std::vector<std::int32_t>& numbers);
bool HasWindowViews(WindowId window);
// After WindowReady: the window may show (as its record says).
void ShowWindowViews(WindowId window);

// The view of a loaded control, or the window's widget for control 0; null
// when none (UI thread).
QWidget* WidgetOf(ControlRef ref);
ControlView* ViewOf(ControlRef ref);
