#pragma once
// Every handler that the main window's description binds to an event, by the
// name the description gives it. Handlers ignore their event's arguments and
// return nothing. Each is defined by the file that owns its behaviour and
// bound by its line in window/handler_table.cpp.
#include "window/handler_table.h"

// The main window.
void OnMainWindowReady();           // WindowReady (main_window.cpp)
void OnMainWindowCloseRequested();  // CloseRequested (startup.cpp)
// TrayIconNotify names OnTrayIconNotify of window/tray.h, which takes the
// icon's mouse message; the runtime raises that event only for an icon of its
// own, which the program never shows, so the table binds nothing to it.

// The settings switch, the action button and the colour list (main_window.cpp).
void OnSettingsSwitchClick();   // 图片按钮EX1 Click
void OnActionButtonClick();     // 按钮特定动作 Click
void OnColourSchemeSelected();  // 组合框EX色系 ItemSelected

// The settings panel.
void OnTrayAtWorkStartBoxClick();         // 选择框EX开始工作时缩到托盘 Click
void OnRestEndPromptBoxClick();           // 选择框EX休息结束时提示 Click
void OnWorkEndPromptBoxClick();           // 选择框EX工作结束时提示 Click
void OnScreenOffAtRestStartBoxClick();    // 选择框EX开始休息时自动关屏 Click
void OnWorkMinutesChanged();              // 编辑框EX工作时间 ContentChanged
void OnRestMinutesChanged();              // 编辑框EX休息时间 ContentChanged
void OnWorkEndRingtoneButtonClick();      // 按钮EX工作结束铃音 Click
void OnWorkEndRingtoneButtonRightDown();  // 按钮EX工作结束铃音 RightButtonDown
void OnRestEndRingtoneButtonClick();      // 按钮EX休息结束铃音 Click
void OnRestEndRingtoneButtonRightDown();  // 按钮EX休息结束铃音 RightButtonDown

// The introduction.
void OnSkipIntroBoxClick();  // 选择框EX不再提示 Click
void OnEnterButtonClick();   // 按钮EX进入使用 Click

// The run button.
void OnRunButtonClick();      // 超级按钮EX运行 Click
void OnRunButtonRightDown();  // 超级按钮EX运行 RightButtonDown

// The share strip: Click, MouseEnter and MouseLeave of each button.
void OnHomePageButtonClick();  // 超级按钮EX软件主页
void OnHomePageButtonMouseEnter();
void OnHomePageButtonMouseLeave();
void OnTencentWeiboButtonClick();  // 超级按钮EX腾讯微博
void OnTencentWeiboButtonMouseEnter();
void OnTencentWeiboButtonMouseLeave();
void OnSinaWeiboButtonClick();  // 超级按钮EX新浪微博
void OnSinaWeiboButtonMouseEnter();
void OnSinaWeiboButtonMouseLeave();
void OnQzoneButtonClick();  // 超级按钮EXQQ空间
void OnQzoneButtonMouseEnter();
void OnQzoneButtonMouseLeave();
void OnDoubanButtonClick();  // 超级按钮EX豆瓣
void OnDoubanButtonMouseEnter();
void OnDoubanButtonMouseLeave();
