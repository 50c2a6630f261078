#pragma once
// stderr held in memory while the application object is made, so that Qt's
// messages about a display it could not reach can be dropped for one line of
// the program's own; given on to the real stderr once the object stands, and
// also when the process dies of a fatal signal (a crash or an abort inside
// Qt's start) before that.
#include <QtGlobal>

class HeldStderr {
 public:
  // onFatal runs on a fatal Qt message, after stderr has been given back
  // (without what was held); it does not return.
  explicit HeldStderr(void (*onFatal)());
  ~HeldStderr();
  HeldStderr(const HeldStderr&) = delete;
  HeldStderr& operator=(const HeldStderr&) = delete;

 private:
  static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text);
  static void OnFatalSignal(int signal);
};
