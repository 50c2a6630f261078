#pragma once
// Bringing a window to the user on an X desktop with workspaces.
class QWidget;

// Asks the X window manager to move the shown window to the desktop the user
// is on and to make it the active window, as a pager would (window managers
// refuse or defer an application's own request, and leave the window on its
// desktop), and marks it urgent for a window manager that still does not
// raise it; the mark goes when the window becomes active (ClearUrgency).
// False, with nothing done, off X or where no window manager takes
// _NET_ACTIVE_WINDOW requests: the caller then activates the window itself.
// UI thread.
bool ActivateOnCurrentDesktop(QWidget* window);

// Takes away the urgency that ActivateOnCurrentDesktop set on the window, if
// any. UI thread.
void ClearUrgency(QWidget* window);
