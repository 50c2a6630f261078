/*
 * Shows a box through a hook tests install, or writes caption and text to stderr and answers 1.
 */
#include "platform/runtime/message_box.h"

#include <cstdio>
#include <mutex>

namespace {

std::mutex hookMutex;
MessageBoxHook installedHook;

}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) {
  std::lock_guard<std::mutex> lock(hookMutex);
  installedHook = std::move(hook);
}

int ShowMessageBox(const std::string& text, int style, const std::string& caption) {
  MessageBoxHook hook;
  {
    std::lock_guard<std::mutex> lock(hookMutex);
    // Called outside the lock, so a hook may call SetMessageBoxHook.
    hook = installedHook;
  }
  if (hook) return hook(text, style, caption);
  std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
  return 1;
}
