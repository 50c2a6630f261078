#pragma once
// The runtime's message box, like MessageBoxA: modal on the UI thread with its
// own loop (timers and handlers keep running), styled by the MB_ bits.
#include <functional>
#include <string>

// Style bits as MessageBoxA takes them.
constexpr int MB_OK = 0x0;
constexpr int MB_OKCANCEL = 0x1;
constexpr int MB_ABORTRETRYIGNORE = 0x2;
constexpr int MB_YESNOCANCEL = 0x3;
constexpr int MB_YESNO = 0x4;
constexpr int MB_RETRYCANCEL = 0x5;
constexpr int MB_ICONERROR = 0x10;
constexpr int MB_ICONQUESTION = 0x20;
constexpr int MB_ICONEXCLAMATION = 0x30;
constexpr int MB_ICONINFORMATION = 0x40;
constexpr int MB_SYSTEMMODAL = 0x1000;
constexpr int MB_TASKMODAL = 0x2000;

// Answers as MessageBoxA gives them.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// text and caption are GBK. Returns the ID of the button pressed (closing the
// box counts as its cancel button, or its only one). Without the Qt
// application, or off the UI thread, the box is written to stderr and answers
// its first button.
int ShowMessageBox(const std::string& text, int style = 0, const std::string& caption = "信息：");

// Tests put a recorder in place of the box; an empty function restores it.
using MessageBoxHook = std::function<int(const std::string& text, int style, const std::string& caption)>;
void SetMessageBoxHook(MessageBoxHook hook);
