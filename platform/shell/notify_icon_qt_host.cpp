#include "platform/shell/notify_icon_qt_host.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusServiceWatcher>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

#include <algorithm>
#include <map>
#include <vector>

#include "platform/runtime/loop/idle_release.h"
#include "platform/runtime/text/gbk_qt.h"
#include "platform/runtime/windows/native_icon_qt.h"

namespace {

// How often the host refreshes the tip of its icons on a StatusNotifierItem
// host (see the class comment).
constexpr int kTipIntervalMs = 1000;

// The D-Bus name of the StatusNotifierItem hosts' registry.
const char* const kNotifierWatcher = "org.kde.StatusNotifierWatcher";
const char* const kNotifierWatcherPath = "/StatusNotifierWatcher";

// How long after a bus name went the watcher is asked whether a host is left:
// it learns of the name's end from the same signal, and may not have acted yet.
constexpr int kHostCheckDelayMs = 250;

// Only a session bus that exists is asked: without an address, a connection
// attempt could start a bus of its own.
bool HasSessionBus() { return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"); }

UINT MouseMessageOf(QSystemTrayIcon::ActivationReason reason) {
  switch (reason) {
    case QSystemTrayIcon::Trigger:
      return WM_LBUTTONDOWN;
    case QSystemTrayIcon::DoubleClick:
      return WM_LBUTTONDBLCLK;
    case QSystemTrayIcon::Context:
      return WM_RBUTTONDOWN;
    case QSystemTrayIcon::MiddleClick:
      return WM_MBUTTONDOWN;
    default:
      return 0;
  }
}

QSystemTrayIcon::MessageIcon BalloonIconOf(DWORD infoFlags) {
  switch (infoFlags & 0xF) {
    case NIIF_INFO:
      return QSystemTrayIcon::Information;
    case NIIF_WARNING:
      return QSystemTrayIcon::Warning;
    case NIIF_ERROR:
      return QSystemTrayIcon::Critical;
    default:
      return QSystemTrayIcon::NoIcon;
  }
}

QIcon QIconOf(HICON icon) {
  QImage image = ImageOfIcon(icon);
  if (image.isNull()) {
    // A tray icon needs some picture; an icon without one shows as empty.
    image = QImage(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
  }
  return QIcon(QPixmap::fromImage(image));
}

// Linux notification areas report no pointer movement through Qt. Windows
// sends WM_MOUSEMOVE while the pointer is over the icon, and programs refresh
// the tip on it. So this host sends WM_MOUSEMOVE (1) when the icon is about
// to show its tip (the XEmbed tray widget passes its ToolTip event to the
// QSystemTrayIcon), and (2) on a StatusNotifierItem host only, which reads the
// tip without telling the program, once every tip interval for each icon.
//
// A StatusNotifierItem host opens the icon's menu on a right click and tells
// the program nothing, so there each icon gets a menu of one item that stands
// for the right click. An XEmbed tray gets no menu: Qt would pop it up over
// the program's own answer to the click.
//
// Activations are reported from a queued call: on a StatusNotifierItem host
// they come inside a D-Bus call (Activate, ContextMenu, the menu's Event), and
// the program may answer with a box that runs its own loop; the caller gets
// its reply first.
//
// A notification area that comes or goes is seen from events, not by asking:
// on X11 Qt tracks the owner of the tray selection (_NET_SYSTEM_TRAY_S<n>)
// and its native interface signals each change; on D-Bus the watcher's name
// gaining or losing its owner, and a host registering with it, are signals.
class QtTrayHost final : public QObject, public TrayHost {
 public:
  QtTrayHost() {
    // Asking once also makes Qt's X11 platform track the tray selection, and
    // has Qt choose, for good, between a StatusNotifierItem (a host was
    // registered at this moment) and an XEmbed tray icon. The same question
    // tells which way the icons go.
    const bool qtAvailable = QSystemTrayIcon::isSystemTrayAvailable();
    onNotifierHost_ = NotifierWatcherPresent() && NotifierHostRegistered();
    available_ = qtAvailable && !NotifierHostMissing();
    // The native interface is a QObject (its class is Qt's platform API,
    // outside the public headers); only the X11 platform has the signal.
    // Each signal starts a check once the event loop runs.
    checkSoon_.setSingleShot(true);
    QObject::connect(&checkSoon_, &QTimer::timeout, this, [this] { Watch(); });
    auto* native = reinterpret_cast<QObject*>(QGuiApplication::platformNativeInterface());
    if (native != nullptr && native->metaObject()->indexOfSignal("systemTrayWindowChanged(QScreen*)") >= 0)
      QObject::connect(native, SIGNAL(systemTrayWindowChanged(QScreen*)), &checkSoon_, SLOT(start()));
    if (HasSessionBus()) {
      QDBusConnection bus = QDBusConnection::sessionBus();
      if (bus.isConnected()) {
        busWatch_ = new QDBusServiceWatcher(QString::fromLatin1(kNotifierWatcher), bus,
                                            QDBusServiceWatcher::WatchForOwnerChange, this);
        QObject::connect(busWatch_, &QDBusServiceWatcher::serviceOwnerChanged, &checkSoon_,
                         [this] { checkSoon_.start(); });
        for (const char* signal : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
          bus.connect(QString::fromLatin1(kNotifierWatcher), QString::fromLatin1(kNotifierWatcherPath),
                      QString::fromLatin1(kNotifierWatcher), QString::fromLatin1(signal), &checkSoon_, SLOT(start()));
        if (onNotifierHost_) {
          hostCheck_.setSingleShot(true);
          hostCheck_.setInterval(kHostCheckDelayMs);
          QObject::connect(&hostCheck_, &QTimer::timeout, this, [this] { Watch(); });
          // Only a name that went (no new owner) can take a host with it.
          bus.connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"),
                      QStringList{QString(), QString(), QStringLiteral("")}, QStringLiteral("sss"), &hostCheck_,
                      SLOT(start()));
        }
      }
    }
    QObject::connect(&tipTimer_, &QTimer::timeout, this, [this] { RefreshTips(); });
  }

  ~QtTrayHost() override {
    for (auto& entry : icons_) {
      delete entry.second.tray;
      delete entry.second.menu;
    }
  }

  bool IsAvailable() override { return QSystemTrayIcon::isSystemTrayAvailable() && !NotifierHostMissing(); }

  void ShowIcon(TrayIconKey key, HICON icon, const std::string& tip) override {
    Shown& shown = icons_[key];
    QSystemTrayIcon*& tray = shown.tray;
    if (tray == nullptr) {
      tray = new QSystemTrayIcon();
      tray->installEventFilter(this);
      QObject::connect(
          tray, &QSystemTrayIcon::activated, this,
          [key](QSystemTrayIcon::ActivationReason reason) {
            if (const UINT message = MouseMessageOf(reason)) ReportTrayMouse(key, message);
          },
          Qt::QueuedConnection);
    }
    if (!shown.iconSet || shown.icon != icon) {
      tray->setIcon(QIconOf(icon));
      shown.icon = icon;
      shown.iconSet = true;
    }
    const QString text = GbkToQString(tip);
    if (tray->toolTip() != text) tray->setToolTip(text);
    tray->show();
    // A host reads the menu's path once the icon is registered, and is answered
    // only when the UI thread is back in its loop: by then the menu is there.
    if (shown.menu == nullptr && !menuText_.isEmpty() && !InXEmbedTray()) shown.menu = AddMenu(key, tray);
    UpdateTipTimer();
  }

  void ShowBalloon(TrayIconKey key, const std::string& title, const std::string& text, DWORD infoFlags,
                   UINT timeoutMs) override {
    const auto it = icons_.find(key);
    if (it == icons_.end()) return;
    it->second.tray->showMessage(GbkToQString(title), GbkToQString(text), BalloonIconOf(infoFlags),
                                 timeoutMs == 0 ? 10000 : static_cast<int>(timeoutMs));
  }

  void SetMenuItemText(const std::string& text) override {
    menuText_ = GbkToQString(text);
    for (auto& entry : icons_) {
      if (entry.second.menu != nullptr) entry.second.menu->actions().front()->setText(menuText_);
    }
  }

  void RemoveIcon(TrayIconKey key) override {
    const auto it = icons_.find(key);
    if (it == icons_.end()) return;
    it->second.tray->hide();
    // It may be the one whose signal is being handled right now, and the
    // removal may come from deeper inside that handler's own dispatch.
    ReleaseWhenIdle(it->second.tray);
    if (it->second.menu != nullptr) ReleaseWhenIdle(it->second.menu);
    icons_.erase(it);
    UpdateTipTimer();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ToolTip) {
      for (const auto& entry : icons_) {
        if (entry.second.tray == watched) {
          ReportTrayMouse(entry.first, WM_MOUSEMOVE);
          break;
        }
      }
    }
    return false;
  }

 private:
  void Watch() {
    const bool now = IsAvailable();
    if (now == available_) return;
    available_ = now;
    UpdateTipTimer();
    if (now) {
      ReportTrayHostAppeared();
    } else {
      ReportTrayHostLost();
    }
  }

  QMenu* AddMenu(TrayIconKey key, QSystemTrayIcon* tray) {
    auto* menu = new QMenu();
    QAction* item = menu->addAction(menuText_);
    QObject::connect(
        item, &QAction::triggered, this, [key] { ReportTrayMouse(key, WM_RBUTTONDOWN); }, Qt::QueuedConnection);
    tray->setContextMenu(menu);
    return menu;
  }

  // Qt shows icons in an XEmbed tray through a widget of its own for each,
  // which pops the icon's menu up by itself on a right click; the other way
  // Qt has, a StatusNotifierItem, exports the menu for its host to show.
  static bool InXEmbedTray() {
    const QWidgetList widgets = QApplication::topLevelWidgets();
    return std::any_of(widgets.begin(), widgets.end(),
                       [](const QWidget* widget) { return widget->inherits("QSystemTrayIconSys"); });
  }

  void RefreshTips() {
    std::vector<TrayIconKey> keys;
    for (const auto& entry : icons_) keys.push_back(entry.first);
    for (const TrayIconKey& key : keys) ReportTrayMouse(key, WM_MOUSEMOVE);
  }

  // Tips are refreshed by time only while icons show on a StatusNotifierItem
  // host: XEmbed trays report the hover, and no icon means no tip to read.
  void UpdateTipTimer() {
    if (icons_.empty()) {
      tipTimer_.stop();
      return;
    }
    if (!tipTimer_.isActive() && NotifierWatcherPresent()) tipTimer_.start(kTipIntervalMs);
  }

  static bool NotifierWatcherPresent() {
    if (!HasSessionBus()) return false;
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    return bus != nullptr && bus->isServiceRegistered(QString::fromLatin1(kNotifierWatcher)).value();
  }

  static bool NotifierHostRegistered() {
    QDBusInterface watcher(QString::fromLatin1(kNotifierWatcher), QString::fromLatin1(kNotifierWatcherPath),
                           QString::fromLatin1(kNotifierWatcher), QDBusConnection::sessionBus());
    return watcher.isValid() && watcher.property("IsStatusNotifierHostRegistered").toBool();
  }

  // Icons on D-Bus whose watcher has no host left: nobody shows them. (With
  // no watcher at all, Qt's own answer already says so.)
  bool NotifierHostMissing() const { return onNotifierHost_ && NotifierWatcherPresent() && !NotifierHostRegistered(); }

  struct Shown {
    QSystemTrayIcon* tray = nullptr;
    QMenu* menu = nullptr;
    HICON icon = nullptr;
    bool iconSet = false;
  };
  std::map<TrayIconKey, Shown> icons_;
  QTimer checkSoon_;
  QTimer hostCheck_;
  QTimer tipTimer_;
  QDBusServiceWatcher* busWatch_ = nullptr;
  bool available_ = false;
  bool onNotifierHost_ = false;
  QString menuText_;
};

// Without an application object there is no desktop to show icons on.
class NoTrayHost final : public TrayHost {
 public:
  bool IsAvailable() override { return false; }
  void ShowIcon(TrayIconKey, HICON, const std::string&) override {}
  void ShowBalloon(TrayIconKey, const std::string&, const std::string&, DWORD, UINT) override {}
  void RemoveIcon(TrayIconKey) override {}
};

}  // namespace

std::unique_ptr<TrayHost> MakeQtTrayHost() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return std::make_unique<NoTrayHost>();
  return std::make_unique<QtTrayHost>();
}
