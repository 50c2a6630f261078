#pragma once
// The screens' areas as last seen on the UI thread, for code on any thread
// that must not call Qt itself (a worker, or code holding the model mutex).
#include <QPoint>
#include <QRect>

// UI thread, once the application object stands: takes the screens now and
// follows screens added, removed, moved or resized from then on.
void WatchScreenAreas();

// Any thread: the free area (panels left out) of the screen holding point,
// else of the primary screen; an empty rectangle when no screen is known.
QRect WorkAreaAt(QPoint point);

// Any thread: the free area of the primary screen; empty when none is known.
QRect PrimaryWorkArea();
