#pragma once
// The window runtime: windows and controls loaded from their descriptions,
// each a record of numbered properties. The record is the truth; the Qt widgets
// only draw it and report input.
//
// - ReadControlProperty / WriteControlProperty work from any thread and return
//   at once; the value reads back at once; the widget is repainted from the
//   record on the UI thread. No write raises an event.
// - User input changes the record first, then raises the bound event; the
//   handler runs on the UI thread.
// - Handlers are bound by name: the description names them, the program's
//   table (SetEventHandlerTable) gives the functions. An event whose handler
//   name is not in the table is not raised.
//
// This header gathers the program's interface of the window runtime; each
// part is declared in the header of the source that defines it:
//   window_types.h        WindowId, ControlRef, the shared property and event numbers
//   window_lifetime.cpp   InstantiateWindow, UnloadWindow, IsWindowLoaded,
//                         NativeHandleOf, WindowOfHandle, WorkAreaOf
//   control_properties.cpp  ReadControlProperty, WriteControlProperty
//   event_handlers.cpp    SetEventHandlerTable
//   named_timers.cpp      TimerIdOfName, StartWindowTimer, StopWindowTimer
//   window_messages.cpp   SendControlMessage, FocusControl
//   find_controls.cpp     FindControls, ControlNameOf, ControlKindOf, ControlByName
//   window_proc.cpp       the window procedure chain and the Win32 names
//   ui_application.cpp    the Qt application object
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/text/bytes.h"
#include "platform/runtime/text/property_value.h"
#include "platform/runtime/windows/control_properties.h"
#include "platform/runtime/windows/event_handlers.h"
#include "platform/runtime/windows/find_controls.h"
#include "platform/runtime/windows/named_timers.h"
#include "platform/runtime/windows/ui_application.h"
#include "platform/runtime/windows/window_lifetime.h"
#include "platform/runtime/windows/window_messages.h"
#include "platform/runtime/windows/window_proc.h"
#include "platform/runtime/windows/window_types.h"
