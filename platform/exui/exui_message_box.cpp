// The skinned message box: a frameless dialog in the window skin's accent,
// with a picture, the text, one button per caption and a close box. Its own
// loop (QDialog::exec) keeps timers and handlers running while it is open.
// It is modal to the program's window only, not to the whole application: the
// notification-area icon is a window of its own (in an XEmbed tray a widget
// that Qt would block) and must keep taking clicks while a box is open.
#include "platform/exui/exui_message_box.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <mutex>
#include <vector>

#include "platform/exui/exui.h"
#include "platform/exui/exui_internal.h"
#include "platform/exui/exui_skin.h"
#include "platform/runtime/loop/message_loop.h"
#include "platform/runtime/text/gbk_qt.h"
#include "platform/runtime/windows/control_kind.h"
#include "platform/runtime/windows/picture.h"

using namespace exui_skin;

namespace {

std::mutex hookMutex;
SkinnedBoxHook installedHook;

constexpr int kTitleBand = 28;

// Boxes open now, the innermost last (UI thread).
std::vector<QDialog*> openBoxes;

// The program's windows that are loaded and not being destroyed, as Qt shows
// them (UI thread).
std::vector<QWidget*> ProgramWindows() {
  std::vector<WindowId> ids;
  {
    std::lock_guard<std::mutex> lock(ModelMutex());
    for (const auto& [id, loaded] : LoadedWindowsLocked())
      if (!loaded.destroying) ids.push_back(id);
  }
  std::vector<QWidget*> windows;
  for (WindowId id : ids)
    if (QWidget* widget = WidgetOf(ControlRef{id, 0}); widget && widget->windowHandle()) windows.push_back(widget);
  return windows;
}

// The window a new box holds: the innermost open box, so a box opened from
// another's loop holds that one too; else the program's window, the active
// one before one shown before a hidden one. Null when there is none.
QWindow* OwnerWindow() {
  if (!openBoxes.empty()) return openBoxes.back()->windowHandle();
  QWindow* shown = nullptr;
  QWindow* hidden = nullptr;
  for (QWidget* widget : ProgramWindows()) {
    if (widget == QApplication::activeWindow()) return widget->windowHandle();
    QWindow*& slot = widget->isVisible() ? shown : hidden;
    if (!slot) slot = widget->windowHandle();
  }
  return shown ? shown : hidden;
}

// Makes the box modal to owner alone (without an owner it stays modal to the
// whole application).
void HoldWindow(QDialog& box, QWindow* owner) {
  box.setWindowModality(Qt::WindowModal);
  box.winId();
  box.windowHandle()->setTransientParent(owner);
  // As an owned window goes with its owner, the box closes unanswered when
  // the window it holds goes: a box that closes, or a program window that
  // is destroyed (the tray only hides and shows the program's window).
  QObject::connect(owner, &QWindow::visibleChanged, &box, [&box, owner](bool visible) {
    if (visible) return;
    for (QWidget* window : ProgramWindows())
      if (window->windowHandle() == owner) return;
    QMetaObject::invokeMethod(
        &box, [&box] { box.done(0); }, Qt::QueuedConnection);
  });
  // The window it holds hands the keyboard on to the box: the tray shows and
  // focuses the program's window while a box may be open.
  QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &box,
                   [&box, held = QPointer<QWindow>(owner)](QWindow* focus) {
                     if (focus != nullptr && focus == held) box.activateWindow();
                   });
}

// The accent of the program's window that is shown, or the default.
QColor ProgramAccent() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible() && HasAccent(top)) return Accent(top);
  return Accent(nullptr);
}

class SkinButton : public QWidget {
 public:
  SkinButton(const QString& caption, QWidget* parent, std::function<void()> onClick)
      : QWidget(parent), caption_(caption), onClick_(std::move(onClick)) {
    setMinimumSize(std::max(72, fontMetrics().horizontalAdvance(caption) + 24), 26);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(caption);
  }
  QString Caption() const { return caption_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    PaintFace(p, rect(), {underMouse(), down_, true, false}, Accent(this));
    p.setPen(TextColour(true));
    p.drawText(rect(), Qt::AlignCenter, caption_);
    if (hasFocus()) PaintFocusMark(p, rect(), Accent(this));
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) down_ = true;
    update();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    const bool click = down_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    down_ = false;
    update();
    if (click) onClick_();
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)
      onClick_();
    else
      QWidget::keyPressEvent(e);
  }

 private:
  QString caption_;
  std::function<void()> onClick_;
  bool down_ = false;
};

class SkinnedBox : public QDialog {
 public:
  explicit SkinnedBox(const SkinnedBoxRequest& request) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(GbkToQString(request.title));
    title_ = CaptionText(request.title);
    icon_ = DecodePicture(request.icon);
    QImage swatch = DecodePicture(request.swatch);
    background_ = swatch.isNull() ? QColor(0xf4, 0xf7, 0xfa) : QColor(swatch.pixel(0, 0));
    accent_ = ProgramAccent();
    SetAccent(this, accent_);
    if (!icon_.isNull()) setWindowIcon(QIcon(QPixmap::fromImage(icon_)));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(18, kTitleBand + 16, 18, 14);
    outer->setSpacing(16);
    auto* body = new QHBoxLayout;
    body->setSpacing(14);
    QImage picture = DecodePicture(request.picture);
    if (!picture.isNull()) {
      auto* pictureLabel = new QLabel(this);
      pictureLabel->setPixmap(QPixmap::fromImage(picture));
      pictureLabel->setAlignment(Qt::AlignTop);
      body->addWidget(pictureLabel, 0, Qt::AlignTop);
    }
    auto* text = new QLabel(CaptionText(request.text), this);
    text->setWordWrap(true);
    text->setMinimumWidth(200);
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, TextColour(true));
    text->setPalette(palette);
    body->addWidget(text, 1, Qt::AlignVCenter);
    outer->addLayout(body);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    int number = 0;
    for (const std::string& caption : request.buttons) {
      ++number;
      if (caption.empty()) continue;
      auto* button = new SkinButton(CaptionText(caption), this, [this, number] { done(number); });
      buttons->addWidget(button);
      if (number == 1) button->setFocus();
      refusal_ = number;
    }
    outer->addLayout(buttons);
    setMinimumWidth(320);
  }

 protected:
  QRect CloseBox() const { return QRect(width() - 34, 0, 34, kTitleBand); }

  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.fillRect(rect(), background_);
    QLinearGradient band(0, 0, 0, kTitleBand);
    band.setColorAt(0, accent_.lighter(115));
    band.setColorAt(1, accent_);
    p.fillRect(QRect(0, 0, width(), kTitleBand), band);
    p.setPen(accent_.darker(125));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    int x = 7;
    if (!icon_.isNull()) {
      p.drawImage(QRect(x, (kTitleBand - 16) / 2, 16, 16), icon_);
      x += 22;
    }
    p.setPen(Qt::white);
    p.drawText(QRect(x, 0, width() - x - 40, kTitleBand), Qt::AlignVCenter | Qt::AlignLeft, title_);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Qt::white, 1.6));
    const QPointF c = QRectF(CloseBox()).center();
    p.drawLine(QPointF(c.x() - 5, c.y() - 5), QPointF(c.x() + 5, c.y() + 5));
    p.drawLine(QPointF(c.x() - 5, c.y() + 5), QPointF(c.x() + 5, c.y() - 5));
  }
  void mousePressEvent(QMouseEvent* e) override {
    const QPoint at = e->position().toPoint();
    if (e->button() == Qt::LeftButton && at.y() < kTitleBand && !CloseBox().contains(at) && windowHandle())
      windowHandle()->startSystemMove();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && CloseBox().contains(e->position().toPoint())) done(0);
  }
  // Escape answers with the last button, the one that refuses ("不要"); a box
  // without buttons closes unanswered.
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Escape)
      done(refusal_);
    else
      QDialog::keyPressEvent(e);
  }
  void closeEvent(QCloseEvent*) override { done(0); }

 private:
  QString title_;
  QImage icon_;
  QColor background_;
  QColor accent_;
  int refusal_ = 0;
};

}  // namespace

void SetSkinnedBoxHook(SkinnedBoxHook hook) {
  std::lock_guard<std::mutex> lock(hookMutex);
  installedHook = std::move(hook);
}

std::int32_t exui_gaojixinxikuangEX_qitamingling(const std::string& text, const Bytes& picture, const Bytes& icon,
                                                 const std::string& title, const Bytes& swatch,
                                                 const std::string& button1, const std::string& button2) {
  SkinnedBoxRequest request{text, picture, icon, title, swatch, {button1, button2}};
  SkinnedBoxHook hook;
  {
    std::lock_guard<std::mutex> lock(hookMutex);
    hook = installedHook;
  }
  if (hook) return hook(request);
  if (!QApplication::instance() || !IsUiThread()) return 0;
  SkinnedBox box(request);
  if (QWindow* owner = OwnerWindow()) HoldWindow(box, owner);
  box.adjustSize();
  // Centred over the program's window when one is shown, else on the screen.
  QWidget* over = QApplication::activeWindow();
  QRect area =
      over ? over->frameGeometry()
           : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect());
  if (area.isValid()) box.move(area.center() - box.rect().center());
  openBoxes.push_back(&box);
  const int answer = box.exec();
  openBoxes.pop_back();
  return answer;
}
