#include "platform/runtime/loop/idle_release.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <vector>

namespace {

// UI thread only.
int programCodeDepth = 0;
int outermostLoopLevel = 0;
std::vector<QPointer<QObject>> awaiting;
QTimer* releaseTimer = nullptr;

// While a nested loop runs with no program code inside (a menu of a line
// edit), nothing ends it from here: look again a little later.
constexpr int kRetryMs = 50;

bool UiThreadIdle() { return programCodeDepth == 0 && QThread::currentThread()->loopLevel() <= outermostLoopLevel; }

void ReleaseAll() {
  std::vector<QPointer<QObject>> batch;
  batch.swap(awaiting);
  for (const QPointer<QObject>& object : batch) delete object.data();
}

void TryRelease();

// The release always runs from the event loop, never inside the call that
// asked for it: the caller may itself be inside an event to the object.
void ScheduleRelease(int delayMs) {
  if (awaiting.empty() || !QCoreApplication::instance()) return;
  if (!releaseTimer) {
    releaseTimer = new QTimer(QCoreApplication::instance());
    releaseTimer->setSingleShot(true);
    QObject::connect(releaseTimer, &QTimer::timeout, releaseTimer, TryRelease);
  }
  if (!releaseTimer->isActive() || releaseTimer->remainingTime() > delayMs) releaseTimer->start(delayMs);
}

void TryRelease() {
  if (UiThreadIdle())
    ReleaseAll();
  else if (programCodeDepth == 0)
    ScheduleRelease(kRetryMs);
  // Otherwise the program code running now schedules it when it returns.
}

}  // namespace

ProgramCodeScope::ProgramCodeScope() { ++programCodeDepth; }

ProgramCodeScope::~ProgramCodeScope() {
  if (--programCodeDepth == 0) ScheduleRelease(0);
}

void ReleaseWhenIdle(QObject* object) {
  if (!object) return;
  awaiting.emplace_back(object);
  if (programCodeDepth == 0) ScheduleRelease(0);
}

void ReleaseIdleObjectsNow() {
  if (UiThreadIdle()) ReleaseAll();
}

void SetOutermostLoopLevel(int level) { outermostLoopLevel = level; }

int ObjectsAwaitingRelease() {
  int count = 0;
  for (const QPointer<QObject>& object : awaiting)
    if (object) ++count;
  return count;
}
