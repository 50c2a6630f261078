#pragma once
// The main window started as the program starts it (settings file in a
// temporary folder, the program's handler table), with instant pauses, a
// recording sound service, a fake notification area and simulated user input
// that goes through the real widgets, so every event reaches its handler the
// way a user's would.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/exui/exui.h"
#include "platform/runtime/loop/message_loop.h"
#include "platform/runtime/loop/pause.h"
#include "platform/runtime/system/sound.h"
#include "platform/runtime/windows/control_kind.h"
#include "platform/shell/open_file_dialog.h"
#include "resources/builtin_data.h"
#include "tests/platform/fake_tray_host.h"
#include "tests/wait_until.h"
#include "tests/window/startup_fixture.h"
#include "window/globals.h"
#include "window/main_window_controls.h"
#include "window/startup.h"

class SettingsFixture : public StartedWindowFixture {
 protected:
  void SetUp() override {
    StartedWindowFixture::SetUp();
    tray_ = InstallFakeTray();
    SetPauseHook([record = record_](std::int32_t ms) {
      if (IsUiThread()) {
        std::function<void(std::int32_t)> watcher;
        {
          std::lock_guard<std::mutex> lock(record->mutex);
          record->uiPausedMs += ms;
          watcher = record->uiPauseWatcher;
        }
        if (watcher) watcher(ms);
      }
      std::this_thread::yield();
    });
    SetSoundRecorder([record = record_](const SoundRequest& request) {
      std::lock_guard<std::mutex> lock(record->mutex);
      if (request.kind == SoundRequest::Wav) record->wavs.push_back(request.wavData);
      if (request.kind == SoundRequest::Mp3) ++record->mp3s;
    });
    // Workers that earlier tests left running end before this test's window exists.
    EndWorkers();
    closingFlag = 0;
    typewriterActive = 0;
    typewriterBusy = 0;
    shareBarHovered = 0;
    shareBarExpanded = 0;
  }

  void TearDown() override {
    EndWorkers();
    SetOpenFileDialogHook({});
    WatchUiPauses({});
    StartedWindowFixture::TearDown();
    SetSoundRecorder({});
    SetPauseHook({});
    SetTrayHost(nullptr);
    typewriterActive = 0;
    closingFlag = 0;
  }

  // Starts the program's window with the introduction (not skipped) and
  // waits until what the start set going on worker threads is over: the
  // introduction typed and the offer shown, the share strip collapsed.
  void Start(const std::optional<std::string>& storedIni = std::nullopt) {
    StartWindow(storedIni);
    ASSERT_TRUE(WaitUntil(
        [] {
          return shareBarExpanded.load() == 0 && typewriterBusy.load() == 0 &&
                 ReadControlProperty(按钮EX进入使用, ButtonEx::ElementVisible).AsBool();
        },
        WhileWaiting::Dispatch));
  }

  // Ends the program's window and store, as an exit does.
  void Stop() {
    EndWorkers();
    CloseWindow();
    ProgramShutdown();
    closingFlag = 0;
  }

  // Milliseconds paused on the UI thread so far.
  std::int32_t UiPausedMs() {
    std::lock_guard<std::mutex> lock(record_->mutex);
    return record_->uiPausedMs;
  }
  // Runs watcher at each pause of the UI thread (after it is counted).
  void WatchUiPauses(std::function<void(std::int32_t)> watcher) {
    std::lock_guard<std::mutex> lock(record_->mutex);
    record_->uiPauseWatcher = std::move(watcher);
  }
  // The WAV data played so far.
  std::vector<Bytes> Wavs() {
    std::lock_guard<std::mutex> lock(record_->mutex);
    return record_->wavs;
  }

  // How many MP3 files were asked to play so far.
  int Mp3s() {
    std::lock_guard<std::mutex> lock(record_->mutex);
    return record_->mp3s;
  }

  // ---- The user's hand, through the real widgets ----

  static QWidget* Widget(ControlRef control) {
    QWidget* widget = ViewOf(control);
    EXPECT_NE(widget, nullptr);
    return widget;
  }
  static void Click(ControlRef control, Qt::MouseButton button = Qt::LeftButton) {
    QWidget* widget = Widget(control);
    if (!widget) return;
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
  }
  // A key typed into an edit box: a character, or Qt::Key_Backspace.
  static void Type(ControlRef edit, int key, const QString& text = {}) {
    QWidget* view = Widget(edit);
    QLineEdit* line = view ? view->findChild<QLineEdit*>() : nullptr;
    ASSERT_NE(line, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(line, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(line, &release);
  }
  static void TypeDigit(ControlRef edit, char digit) { Type(edit, Qt::Key_0 + (digit - '0'), QString(QChar(digit))); }

  static std::string Text(ControlRef control, std::int32_t number) {
    return ReadControlProperty(control, number).AsText();
  }
  static std::int32_t Int(ControlRef control, std::int32_t number) {
    return ReadControlProperty(control, number).AsInt();
  }

  std::shared_ptr<FakeTray> tray_;

 private:
  // Shared with the seams, which worker threads may call late.
  struct Record {
    std::mutex mutex;
    std::int32_t uiPausedMs = 0;
    std::function<void(std::int32_t)> uiPauseWatcher;
    std::vector<Bytes> wavs;
    int mp3s = 0;
  };
  std::shared_ptr<Record> record_ = std::make_shared<Record>();
};

// UTF-16 literals are not touched by the GBK execution character set.
inline QString Q(const char16_t* text) { return QString::fromUtf16(text); }
