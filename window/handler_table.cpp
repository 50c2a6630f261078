// The table by which the runtime binds the handler names of the window
// description to the program's functions; a name without a line raises no event.
#include "window/handler_table.h"

#include "platform/runtime/windows/window_runtime.h"
#include "window/cycle.h"
#include "window/handlers.h"
#include "window/main_window.h"
#include "window/share_strip.h"

// Each entry of the brace list pairs a name string with a function that takes no arguments; the
// runtime matches events by that string.
void InstallMainWindowHandlers() {
  // The strings must match the handler names of the window description exactly. An event whose
  // name has no line here is not raised, so renaming a handler in the description without changing
  // its string here silently disconnects it. Each of the 34 handlers declared in window/handlers.h
  // has exactly one line, and OnTrayIconNotify is deliberately left out.
  SetEventHandlerTable({
      {"OnMainWindowReady", OnMainWindowReady},
      {"OnMainWindowCloseRequested", OnMainWindowCloseRequested},
      {"OnSettingsSwitchClick", OnSettingsSwitchClick},
      {"OnActionButtonClick", OnActionButtonClick},
      {"OnColourSchemeSelected", OnColourSchemeSelected},
      {"OnRunButtonClick", OnRunButtonClick},
      {"OnRunButtonRightDown", OnRunButtonRightDown},
      {"OnHomePageButtonClick", OnHomePageButtonClick},
      {"OnHomePageButtonMouseEnter", OnHomePageButtonMouseEnter},
      {"OnHomePageButtonMouseLeave", OnHomePageButtonMouseLeave},
      {"OnTencentWeiboButtonClick", OnTencentWeiboButtonClick},
      {"OnTencentWeiboButtonMouseEnter", OnTencentWeiboButtonMouseEnter},
      {"OnTencentWeiboButtonMouseLeave", OnTencentWeiboButtonMouseLeave},
      {"OnSinaWeiboButtonClick", OnSinaWeiboButtonClick},
      {"OnSinaWeiboButtonMouseEnter", OnSinaWeiboButtonMouseEnter},
      {"OnSinaWeiboButtonMouseLeave", OnSinaWeiboButtonMouseLeave},
      {"OnQzoneButtonClick", OnQzoneButtonClick},
      {"OnQzoneButtonMouseEnter", OnQzoneButtonMouseEnter},
      {"OnQzoneButtonMouseLeave", OnQzoneButtonMouseLeave},
      {"OnDoubanButtonClick", OnDoubanButtonClick},
      {"OnDoubanButtonMouseEnter", OnDoubanButtonMouseEnter},
      {"OnDoubanButtonMouseLeave", OnDoubanButtonMouseLeave},
      {"OnWorkMinutesChanged", OnWorkMinutesChanged},
      {"OnRestMinutesChanged", OnRestMinutesChanged},
      {"OnWorkEndPromptBoxClick", OnWorkEndPromptBoxClick},
      {"OnRestEndPromptBoxClick", OnRestEndPromptBoxClick},
      {"OnTrayAtWorkStartBoxClick", OnTrayAtWorkStartBoxClick},
      {"OnScreenOffAtRestStartBoxClick", OnScreenOffAtRestStartBoxClick},
      {"OnSkipIntroBoxClick", OnSkipIntroBoxClick},
      {"OnWorkEndRingtoneButtonClick", OnWorkEndRingtoneButtonClick},
      {"OnWorkEndRingtoneButtonRightDown", OnWorkEndRingtoneButtonRightDown},
      {"OnRestEndRingtoneButtonClick", OnRestEndRingtoneButtonClick},
      {"OnRestEndRingtoneButtonRightDown", OnRestEndRingtoneButtonRightDown},
      {"OnEnterButtonClick", OnEnterButtonClick},
  });
}
