/*
 * Registers the button, edit box, combo box and panel kinds together.
 */
#include "platform/exui/exui_install.h"

#include "platform/exui/exui.h"
#include "platform/exui/exui_internal.h"

void InstallExui() {
  RegisterExuiButtons();
  RegisterExuiEditbox();
  RegisterExuiCombobox();
  RegisterExuiPanels();
}
