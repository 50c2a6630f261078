#pragma once
// The main window and its 25 controls, addressed as its description
// (resources/data/MainWindow.window) names and numbers them.
#include "platform/runtime/windows/window_runtime.h"

inline constexpr WindowId MainWindow = 1;
// The window itself, for its own properties (Top, Height, Visible, ...).
inline constexpr ControlRef MainWindowSelf{MainWindow, 0};

inline constexpr ControlRef 组合框EX色系{MainWindow, 1};
inline constexpr ControlRef 按钮特定动作{MainWindow, 2};
inline constexpr ControlRef 超级按钮EX软件主页{MainWindow, 3};
inline constexpr ControlRef 超级按钮EX腾讯微博{MainWindow, 4};
inline constexpr ControlRef 超级按钮EX新浪微博{MainWindow, 5};
inline constexpr ControlRef 超级按钮EXQQ空间{MainWindow, 6};
inline constexpr ControlRef 超级按钮EX豆瓣{MainWindow, 7};
inline constexpr ControlRef 图片按钮EX1{MainWindow, 8};  // the settings switch
inline constexpr ControlRef 分组框EX1{MainWindow, 9};    // the settings panel
inline constexpr ControlRef 按钮EX进入使用{MainWindow, 10};
inline constexpr ControlRef 选择框EX开始工作时缩到托盘{MainWindow, 11};
inline constexpr ControlRef 选择框EX休息结束时提示{MainWindow, 12};
inline constexpr ControlRef 选择框EX工作结束时提示{MainWindow, 13};
inline constexpr ControlRef 编辑框EX休息时间{MainWindow, 14};
inline constexpr ControlRef 按钮EX休息结束铃音{MainWindow, 15};
inline constexpr ControlRef 按钮EX工作结束铃音{MainWindow, 16};
inline constexpr ControlRef 选择框EX开始休息时自动关屏{MainWindow, 17};
inline constexpr ControlRef 标签EX2{MainWindow, 18};
inline constexpr ControlRef 编辑框EX工作时间{MainWindow, 19};
inline constexpr ControlRef 标签EX1{MainWindow, 20};
inline constexpr ControlRef 进度条EX1{MainWindow, 21};
inline constexpr ControlRef 超级按钮EX运行{MainWindow, 22};  // the run button
inline constexpr ControlRef 选择框EX不再提示{MainWindow, 23};
inline constexpr ControlRef 编辑框EX滚动提示{MainWindow, 24};  // the tip area
inline constexpr ControlRef 窗口EX1{MainWindow, 25};           // the window's skin
