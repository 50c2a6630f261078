#include "platform/shell/notify_icon_qt_host.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

#include <map>
#include <vector>

#include "platform/runtime/gbk_qt.h"
#include "platform/runtime/idle_release.h"
#include "platform/runtime/native_icon_qt.h"

namespace {

// How often the host looks whether the notification area came or went, and
// refreshes the tip of its icons (see the class comment).
constexpr int kWatchIntervalMs = 1000;

UINT MouseMessageOf(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
        case QSystemTrayIcon::Trigger: return WM_LBUTTONDOWN;
        case QSystemTrayIcon::DoubleClick: return WM_LBUTTONDBLCLK;
        case QSystemTrayIcon::Context: return WM_RBUTTONDOWN;
        case QSystemTrayIcon::MiddleClick: return WM_MBUTTONDOWN;
        default: return 0;
    }
}

QSystemTrayIcon::MessageIcon BalloonIconOf(DWORD infoFlags) {
    switch (infoFlags & 0xF) {
        case NIIF_INFO: return QSystemTrayIcon::Information;
        case NIIF_WARNING: return QSystemTrayIcon::Warning;
        case NIIF_ERROR: return QSystemTrayIcon::Critical;
        default: return QSystemTrayIcon::NoIcon;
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
// QSystemTrayIcon), and (2) once every watch interval for each icon, because
// StatusNotifierItem hosts read the tip without telling the program.
class QtTrayHost final : public QObject, public TrayHost {
public:
    QtTrayHost() {
        available_ = QSystemTrayIcon::isSystemTrayAvailable();
        QObject::connect(&watch_, &QTimer::timeout, this, [this] { Watch(); });
        watch_.start(kWatchIntervalMs);
    }

    ~QtTrayHost() override {
        for (auto& entry : icons_) delete entry.second.tray;
    }

    bool IsAvailable() override { return QSystemTrayIcon::isSystemTrayAvailable(); }

    void ShowIcon(TrayIconKey key, HICON icon, const std::string& tip) override {
        Shown& shown = icons_[key];
        QSystemTrayIcon*& tray = shown.tray;
        if (tray == nullptr) {
            tray = new QSystemTrayIcon();
            tray->installEventFilter(this);
            QObject::connect(tray, &QSystemTrayIcon::activated, this,
                             [key](QSystemTrayIcon::ActivationReason reason) {
                                 if (const UINT message = MouseMessageOf(reason)) ReportTrayMouse(key, message);
                             });
        }
        if (!shown.iconSet || shown.icon != icon) {
            tray->setIcon(QIconOf(icon));
            shown.icon = icon;
            shown.iconSet = true;
        }
        const QString text = GbkToQString(tip);
        if (tray->toolTip() != text) tray->setToolTip(text);
        tray->show();
    }

    void ShowBalloon(TrayIconKey key, const std::string& title, const std::string& text, DWORD infoFlags,
                     UINT timeoutMs) override {
        const auto it = icons_.find(key);
        if (it == icons_.end()) return;
        it->second.tray->showMessage(GbkToQString(title), GbkToQString(text), BalloonIconOf(infoFlags),
                                timeoutMs == 0 ? 10000 : static_cast<int>(timeoutMs));
    }

    void RemoveIcon(TrayIconKey key) override {
        const auto it = icons_.find(key);
        if (it == icons_.end()) return;
        it->second.tray->hide();
        // It may be the one whose signal is being handled right now, and the
        // removal may come from deeper inside that handler's own dispatch.
        ReleaseWhenIdle(it->second.tray);
        icons_.erase(it);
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
        if (now != available_) {
            available_ = now;
            if (now) {
                ReportTrayHostAppeared();
            } else {
                ReportTrayHostLost();
            }
            return;
        }
        std::vector<TrayIconKey> keys;
        for (const auto& entry : icons_) keys.push_back(entry.first);
        for (const TrayIconKey& key : keys) ReportTrayMouse(key, WM_MOUSEMOVE);
    }

    struct Shown {
        QSystemTrayIcon* tray = nullptr;
        HICON icon = nullptr;
        bool iconSet = false;
    };
    std::map<TrayIconKey, Shown> icons_;
    QTimer watch_;
    bool available_ = false;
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
