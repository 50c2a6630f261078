// A copy of the screens' areas, kept current on the UI thread.
#include "platform/runtime/windows/screen_areas.h"

#include <QGuiApplication>
#include <QScreen>

#include <mutex>
#include <vector>

#include "platform/runtime/loop/message_loop.h"

namespace {

struct ScreenArea {
  QRect geometry;
  QRect available;
};

std::mutex areasMutex;
// Held under areasMutex, since any thread may read it while the UI thread replaces it.
std::vector<ScreenArea> areas;  // the primary screen first

void RefreshScreenAreas() {
  // The list is built before the lock is taken, so readers wait only for the swap.
  std::vector<ScreenArea> now;
  QScreen* primary = QGuiApplication::primaryScreen();
  if (primary) now.push_back({primary->geometry(), primary->availableGeometry()});
  for (QScreen* screen : QGuiApplication::screens())
    if (screen != primary) now.push_back({screen->geometry(), screen->availableGeometry()});
  std::lock_guard<std::mutex> lock(areasMutex);
  areas.swap(now);
}

void Follow(QScreen* screen) {
  // The screen is the connection's context, so the connection ends when the screen is destroyed.
  QObject::connect(screen, &QScreen::geometryChanged, screen, RefreshScreenAreas);
  QObject::connect(screen, &QScreen::availableGeometryChanged, screen, RefreshScreenAreas);
}

}  // namespace

void WatchScreenAreas() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app) return;
  for (QScreen* screen : QGuiApplication::screens()) Follow(screen);
  QObject::connect(app, &QGuiApplication::screenAdded, app, [](QScreen* screen) {
    Follow(screen);
    RefreshScreenAreas();
  });
  // A screen being removed is still listed while the signal runs.
  QObject::connect(app, &QGuiApplication::screenRemoved, app, [] { PostToUiThread(RefreshScreenAreas); });
  QObject::connect(app, &QGuiApplication::primaryScreenChanged, app, RefreshScreenAreas);
  RefreshScreenAreas();
}

QRect WorkAreaAt(QPoint point) {
  std::lock_guard<std::mutex> lock(areasMutex);
  // The first screen whose full geometry holds the point gives its free area; otherwise the
  // primary's, which the list keeps first.
  for (const ScreenArea& area : areas)
    if (area.geometry.contains(point)) return area.available;
  return areas.empty() ? QRect() : areas.front().available;
}

QRect PrimaryWorkArea() {
  std::lock_guard<std::mutex> lock(areasMutex);
  return areas.empty() ? QRect() : areas.front().available;
}
