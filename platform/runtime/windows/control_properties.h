#pragma once
// Reading and writing the numbered properties of a control or window.
#include <cstdint>

#include "platform/runtime/text/property_value.h"
#include "platform/runtime/windows/window_types.h"

// The value of property number of the control (or window, control 0). A number
// the control never had reads as integer 0; an unknown control as integer 0.
PropertyValue ReadControlProperty(ControlRef control, std::int32_t number);
// Stores the value (a control of a window not loaded: ignored) and asks the UI
// thread to repaint. Raises no event.
void WriteControlProperty(ControlRef control, std::int32_t number, const PropertyValue& value);
