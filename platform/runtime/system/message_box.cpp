/*
 * Shows a MessageBoxA-style box with Qt. The low four style bits pick the buttons, the next four
 * pick the icon, and the modal bits set the modality. A hook set with SetMessageBoxHook, kept
 * under hookMutex, replaces the box entirely. Without an application object, or off the UI thread,
 * the message goes to stderr. Each button shown is paired with its answer ID, and the button
 * pressed decides the result.
 */
#include "platform/runtime/system/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/runtime/loop/message_loop.h"
#include "platform/runtime/text/gbk_qt.h"

namespace {

std::mutex hookMutex;
MessageBoxHook installedHook;

struct ButtonSpec {
  const char* caption;  // GBK, as the Chinese system shows it
  int id;
};

// Any button code other than 1 to 5, including 0, gives the single OK button.
std::vector<ButtonSpec> ButtonsOf(int style) {
  switch (style & 0xF) {
    case MB_OKCANCEL:
      return {{"确定", IDOK}, {"取消", IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
      return {{"中止(&A)", IDABORT}, {"重试(&R)", IDRETRY}, {"忽略(&I)", IDIGNORE}};
    case MB_YESNOCANCEL:
      return {{"是(&Y)", IDYES}, {"否(&N)", IDNO}, {"取消", IDCANCEL}};
    case MB_YESNO:
      return {{"是(&Y)", IDYES}, {"否(&N)", IDNO}};
    case MB_RETRYCANCEL:
      return {{"重试(&R)", IDRETRY}, {"取消", IDCANCEL}};
    default:
      return {{"确定", IDOK}};
  }
}

// What closing the box without a button answers: its cancel, else its only button.
int CloseAnswer(const std::vector<ButtonSpec>& buttons) {
  // Without a cancel button, a single button answers with itself and several answer IDNO, which
  // for MB_YESNO is its No button.
  for (const auto& b : buttons)
    if (b.id == IDCANCEL) return IDCANCEL;
  return buttons.size() == 1 ? buttons[0].id : IDNO;
}

QMessageBox::Icon IconOf(int style) {
  // Bits 0x10 to 0xF0 are read as one value, so only the four listed codes give an icon.
  switch (style & 0xF0) {
    case MB_ICONERROR:
      return QMessageBox::Critical;
    case MB_ICONQUESTION:
      return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
      return QMessageBox::Warning;
    case MB_ICONINFORMATION:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) {
  std::lock_guard<std::mutex> lock(hookMutex);
  installedHook = std::move(hook);
}

int ShowMessageBox(const std::string& text, int style, const std::string& caption) {
  MessageBoxHook hook;
  {
    std::lock_guard<std::mutex> lock(hookMutex);
    // The hook is copied here and called outside the lock, so it can set a hook or show a box
    // itself without locking hookMutex twice.
    hook = installedHook;
  }
  if (hook) return hook(text, style, caption);
  const std::vector<ButtonSpec> buttons = ButtonsOf(style);
  if (!QApplication::instance() || !IsUiThread()) {
    std::fprintf(stderr, "[%s] %s\n", GbkToQString(caption).toLocal8Bit().constData(),
                 GbkToQString(text).toLocal8Bit().constData());
    // The first button is the answer, so MB_YESNO gives IDYES here.
    return buttons[0].id;
  }
  QMessageBox box(IconOf(style), GbkToQString(caption), GbkToQString(text));
  if (style & (MB_SYSTEMMODAL | MB_TASKMODAL)) box.setWindowModality(Qt::ApplicationModal);
  box.setWindowFlag(Qt::WindowStaysOnTopHint, (style & MB_SYSTEMMODAL) != 0);
  std::vector<std::pair<QAbstractButton*, int>> made;
  for (const auto& b : buttons)
    made.emplace_back(box.addButton(GbkToQString(b.caption), QMessageBox::AcceptRole), b.id);
  // addButton with a text creates a QPushButton, so the first button, made the default, can be
  // cast back to one.
  box.setDefaultButton(static_cast<QPushButton*>(made.front().first));
  // Escape answers as the close box does: cancel, or the only button.
  const int onClose = CloseAnswer(buttons);
  for (const auto& [button, id] : made)
    if (id == onClose) box.setEscapeButton(button);
  // exec runs its own event loop until the box closes.
  box.exec();
  for (const auto& [button, id] : made)
    if (box.clickedButton() == button) return id;
  // When no button of made was clicked, the answer is the same one that Escape and the close box
  // give.
  return CloseAnswer(buttons);
}
