#pragma once
// Window descriptions: the windows of a program and their controls as data.
//
// InitialiseRuntime loads every resource whose name ends in ".window" (see
// SetResourceSource); tests load a description from text with
// LoadWindowDescriptions. The text is UTF-8; names and texts become GBK.
//
// Format: one record per line. Blank lines and lines whose first non-blank
// character is '#' are skipped. A record is space-separated tokens:
//
//   window  <id> <name> [attribute ...]
//   control <id> <name> <kind> [attribute ...]
//
// A control belongs to the window record above it. Ids are positive integers,
// unique per window (window ids unique per program); controls keep the order
// of their lines (FindControls). Control id 0 stands for the window itself.
//
// Attributes are key=value, no spaces around '='. Values:
//   -12 / 340           32-bit integer
//   2.5                 double (has a '.')
//   "text"              text; escapes \" \\ \n (LF) \r (CR) \t
//   @name               the bytes of the resource named name
//
// Keys:
//   pos=L,T,W,H         Left, Top, Width, Height (properties 0..3)
//   pN=value            design value of property N (e.g. p8="开始工作", p5=0)
//   eN=HandlerName      event N raises the handler of that name (see
//                       SetEventHandlerTable); no binding, no event
//   parent=<id>         (control) the control it lies in; default 0, the window
//   caption="..."       (window) title of the window
//   centred=1           (window) first shown in the middle of the screen
//   icon=@name          (window) its icon (ICO); (other kinds) the kind's icon
//   font="宋体"          design font family; fontsize=30 its size in points
//   any other key=value is a design attribute that the control's kind reads
//                       (e.g. picturesize=40,40 is read as text "40,40")
//
// Example:
//   window 1 MainWindow caption="Korvinta" pos=50,50,729,117 icon=@WindowIcon.ico e0=OnMainWindowReady
//   e1=OnMainWindowCloseRequested control 3 超级按钮EX运行 SuperbuttonEx pos=24,152,680,152 p8="开始工作" font="宋体"
//   fontsize=30 e0=OnRunButtonClick e7=OnRunButtonRightDown control 9 分组框EX1 MinutesboxEx pos=24,368,680,112
//   p8="设置" p16=0 icon=@SettingsPanelIcon.png control 10 编辑框EX工作时间 EditboxEx parent=9 pos=115,40,56,26 p8="52"
//   e0=OnWorkMinutesChanged
#include <string>

// Adds the windows described in text (a window id already known is replaced).
// On a malformed line nothing is added, false is returned and error (when
// given) names the line and the fault. A kind that is not registered is a fault.
bool LoadWindowDescriptions(const std::string& utf8Text, std::string* error = nullptr);
