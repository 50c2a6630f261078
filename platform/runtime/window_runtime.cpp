// Windows and controls of the runtime: loading, destroying, the message loop,
// properties, events by handler name, and the program's entry and end.
#include "platform/runtime/window_runtime.h"

#include <QApplication>
#include <QEventLoop>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/runtime/control_kind.h"
#include "platform/runtime/embedded_resources.h"
#include "platform/runtime/gbk_qt.h"
#include "platform/runtime/idle_release.h"
#include "platform/runtime/list_controls.h"
#include "platform/runtime/message_box.h"
#include "platform/runtime/message_loop.h"
#include "platform/runtime/whole_files.h"
#include "platform/runtime/window_description.h"
#include "platform/runtime/window_model.h"

namespace {

// SetEventHandlerTable replaces this table as a whole, and FindHandler searches it by name.
// handlerMutex guards it.
std::mutex handlerMutex;
std::vector<EventHandlerEntry> handlerTable;

// The exchange on exitRoutineRan lets only the first RunExitRoutineOnce call after each
// registration run the routine.
std::atomic<ExitRoutine> exitRoutine{nullptr};
std::atomic<bool> exitRoutineRan{false};

// Each loaded window takes the next value as its HWND, and InstantiateWindow then steps the
// counter by 0x10. The value is only stored, compared and passed on as a handle.
std::uintptr_t nextHandle = 0x10010;  // guarded by the model mutex

// UI thread only.
bool quitPending = false;
// This is the innermost RunMessageLoop loop, which DestroyWindowNow quits when the last window
// goes. It is null while no loop runs.
QEventLoop* messageLoop = nullptr;
// Modal loops are kept by window, so destroying a window ends the InstantiateWindow call that
// shows it modally.
std::map<WindowId, QEventLoop*> modalLoops;

EventHandler FindHandler(const std::string& name) {
    std::lock_guard<std::mutex> lock(handlerMutex);
    // Entries with a null name are skipped. The handler is returned by value, so callers run it
    // without handlerMutex held.
    for (const auto& entry : handlerTable)
        if (entry.name && name == entry.name) return entry.handler;
    return nullptr;
}

void RunExitRoutineOnce() {
    ExitRoutine routine = exitRoutine;
    // The routine is read first. The flag then lets it run at most once until RegisterExitRoutine
    // clears the flag again.
    if (routine && !exitRoutineRan.exchange(true)) routine();
}

// The design fonts of the Windows program, served by an installed CJK font.
void MapDesignFonts() {
    const QStringList cjk = {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                             QStringLiteral("Droid Sans Fallback")};
    // These names are passed through GbkToQString as GBK text. The Latin list below maps the same
    // fonts under their English names.
    const char* designFamilies[] = {"宋体", "新宋体", "黑体", "微软雅黑", "楷体", "仿宋"};
    for (const char* family : designFamilies) QFont::insertSubstitutions(GbkToQString(family), cjk);
    for (const char* family : {"SimSun", "NSimSun", "SimHei", "Microsoft YaHei", "KaiTi", "FangSong"})
        QFont::insertSubstitutions(QString::fromLatin1(family), cjk);
    // One look on every desktop: Qt's own style under the skinned controls.
    QApplication::setStyle(QStringLiteral("Fusion"));
    // The default font is 宋体 at 12 pixels, which the substitutions above serve from an installed
    // CJK font.
    QFont base(GbkToQString("宋体"));
    base.setPixelSize(12);
    QApplication::setFont(base);
}

}  // namespace

// ---- The program's entry and end ----

void SetEventHandlerTable(std::vector<EventHandlerEntry> table) {
    std::lock_guard<std::mutex> lock(handlerMutex);
    handlerTable = std::move(table);
}

void EnsureUiApplication() {
    // InstallRuntimeKinds runs on the first call, even when an application already exists.
    static bool kindsInstalled = false;
    if (!kindsInstalled) {
        kindsInstalled = true;
        InstallRuntimeKinds();
    }
    if (QApplication::instance()) return;
    // QApplication keeps references to argc and argv, so they are static to outlive this call.
    static int argc = 1;
    static char name[] = "korvinta";
    static char* argv[] = {name, nullptr};
    auto* app = new QApplication(argc, argv);  // lives until the process ends
    app->setQuitOnLastWindowClosed(false);     // the runtime ends its own loop
    MapDesignFonts();
    PostToUiThread([] {});  // wakes the loop for tasks queued before it existed
}

int RunProgram(int argc, char** argv, int (*startup)()) {
    InstallRuntimeKinds();
    if (!QApplication::instance()) {
        // keptArgc is static because QApplication holds a reference to it. The caller's argv is
        // used as given.
        static int keptArgc;
        keptArgc = argc;
        auto* app = new QApplication(keptArgc, argv);
        app->setQuitOnLastWindowClosed(false);
        MapDesignFonts();
        PostToUiThread([] {});
    }
    int result = startup ? startup() : 0;
    // Ids are collected under the model mutex and destroyed after it is released, because
    // DestroyWindowNow takes that mutex itself.
    std::vector<WindowId> left;
    {
        std::lock_guard<std::mutex> lock(ModelMutex());
        for (const auto& [id, w] : LoadedWindowsLocked()) left.push_back(id);
    }
    for (WindowId id : left) DestroyWindowNow(id);
    // Destroying the last window sets quitPending. Clearing it here keeps a later RunMessageLoop
    // from returning at once.
    quitPending = false;
    ReleaseIdleObjectsNow();  // the loop has ended: nothing stands in them now
    RunExitRoutineOnce();
    return result;
}

void InitialiseRuntime() {
    EnsureUiApplication();
    if (!SetWorkingDirectory(ExecutableDirectory())) {
        // The program then works in the directory it was started from.
    }
    for (const std::string& name : ResourceNames()) {
        // Only resources whose names end in ".window" hold window descriptions. The size check
        // keeps compare within the name.
        if (name.size() < 7 || name.compare(name.size() - 7, 7, ".window") != 0) continue;
        const Bytes& bytes = ResourceBytes(name);
        std::string error;
        // Any description that fails to load ends the process.
        if (!LoadWindowDescriptions(std::string(bytes.begin(), bytes.end()), &error))
            FatalRuntimeError("窗口描述 " + name + " 无法载入：" + error);
    }
}

void RegisterExitRoutine(ExitRoutine routine) {
    exitRoutine = routine;
    exitRoutineRan = false;  // the new one has not run yet
}

void FatalRuntimeError(const std::string& text) {
    ShowMessageBox(text, 0x10, "错误");
    // std::_Exit skips atexit handlers and static destructors, so buffered output is flushed by
    // hand first. The registered exit routine does not run on this path.
    std::fflush(nullptr);
    std::_Exit(-1);
}

std::string ExecutableDirectory() {
    char buffer[4096];
    // readlink does not write a terminating zero, so the string is built from the returned length
    // n. A longer path is cut to 4095 bytes.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return ".";
    std::string path(buffer, static_cast<std::size_t>(n));
    std::size_t slash = path.rfind('/');
    // An executable directly under / gives "/", and /usr/bin/app gives /usr/bin. The result is
    // then converted to the program's GB18030 form.
    path = slash == 0 ? "/" : path.substr(0, slash);
    return TextFromNativeFileName(path);
}

// ---- Windows ----

// A window described with centred=1 starts in the middle of the screen's free
// area; its Left and Top are set in the record, so readers see where it is.
static void CentreOnScreenIfAsked(ControlRecord& window) {
    if (window.Attribute("centred").AsInt() == 0) return;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // Properties 0 to 3 are read as Left, Top, Width and Height. Example: a free area at x 0 that
    // is 1920 wide, with a window 400 wide, gives Left 760.
    window.properties[0] = area.x() + (area.width() - window.Int(2)) / 2;
    window.properties[1] = area.y() + (area.height() - window.Int(3)) / 2;
}

bool InstantiateWindow(WindowId window, WindowId parent, bool modal) {
    (void)parent;
    // Off the UI thread the work is posted and true is returned before the window exists, so that
    // result says nothing about success.
    if (!IsUiThread()) {
        PostToUiThread([=] { InstantiateWindow(window, parent, modal); });
        return true;
    }
    EnsureUiApplication();
    bool alreadyLoaded = false;
    {
        std::lock_guard<std::mutex> lock(ModelMutex());
        auto& loaded = LoadedWindowsLocked();
        auto it = loaded.find(window);
        if (it != loaded.end()) {
            // A window being destroyed cannot be loaded again until DestroyWindowNow has erased
            // it.
            if (it->second.destroying) return false;
            alreadyLoaded = true;
            // Loading a window that is already loaded only sets property 5 and marks the window
            // dirty. No views are built and no WindowReady event is raised.
            it->second.record.self.properties[5] = 1;
            MarkDirtyLocked(ControlRef{window, 0});
        } else {
            auto& descriptions = DescriptionsLocked();
            auto d = descriptions.find(window);
            if (d == descriptions.end()) return false;
            LoadedWindow fresh;
            // The loaded record is a copy of the description, so property writes never change what
            // a later load starts from.
            fresh.record = d->second;
            CentreOnScreenIfAsked(fresh.record.self);
            fresh.handle = reinterpret_cast<HWND>(nextHandle);
            nextHandle += 0x10;
            fresh.procedure = RuntimeWindowProc;
            loaded[window] = std::move(fresh);
        }
    }
    if (alreadyLoaded) return true;
    quitPending = false;  // a window exists again: the loop has work

    // RaiseControlEvent locks the model mutex itself, so views and events must come after the lock
    // above is released.
    CreateWindowViews(window);
    RaiseControlEvent(ControlRef{window, 0}, WindowEvent::WindowReady);
    if (!HasWindowViews(window)) return true;  // the handler destroyed it
    ShowWindowViews(window);
    FlushDirtyNow();  // what the handler wrote shows with the window
    // A modal window blocks here in its own loop until DestroyWindowNow quits it. IsWindowLoaded
    // catches a window that WindowReady has begun destroying.
    if (modal && IsWindowLoaded(window)) {
        QEventLoop loop;
        modalLoops[window] = &loop;
        loop.exec();
        modalLoops.erase(window);
    }
    return true;
}

void UnloadWindow(WindowId window) {
    PostToUiThread([window] { DestroyWindowNow(window); });
}

void DestroyWindowNow(WindowId window) {
    HWND handle = nullptr;
    {
        std::lock_guard<std::mutex> lock(ModelMutex());
        auto& loaded = LoadedWindowsLocked();
        auto it = loaded.find(window);
        // The destroying flag makes a second or re-entrant call return here. It also makes
        // IsWindowLoaded report the window as gone.
        if (it == loaded.end() || it->second.destroying) return;
        it->second.destroying = true;
        handle = it->second.handle;
    }
    // The messages are sent with the mutex released, so the window procedure runs outside the
    // lock. Timers and views go before the record is erased.
    SendMessageA(handle, WM_DESTROY, 0, 0);
    SendMessageA(handle, WM_NCDESTROY, 0, 0);
    KillWindowTimers(handle);
    DestroyWindowViews(window);
    bool none;
    {
        std::lock_guard<std::mutex> lock(ModelMutex());
        auto& loaded = LoadedWindowsLocked();
        loaded.erase(window);
        none = loaded.empty();
    }
    auto modal = modalLoops.find(window);
    // Quitting the modal loop lets this window's InstantiateWindow call return.
    if (modal != modalLoops.end()) modal->second->quit();
    if (none) {
        // With no window left, quitPending makes a RunMessageLoop that has not started return at
        // once, and a running loop is quit.
        quitPending = true;
        if (messageLoop) messageLoop->quit();
    }
}

bool IsWindowLoaded(WindowId window) {
    std::lock_guard<std::mutex> lock(ModelMutex());
    auto& loaded = LoadedWindowsLocked();
    auto it = loaded.find(window);
    return it != loaded.end() && !it->second.destroying;
}

HWND NativeHandleOf(WindowId window) {
    std::lock_guard<std::mutex> lock(ModelMutex());
    auto& loaded = LoadedWindowsLocked();
    auto it = loaded.find(window);
    return it == loaded.end() ? nullptr : it->second.handle;
}

WindowId WindowOfHandle(HWND handle) {
    std::lock_guard<std::mutex> lock(ModelMutex());
    LoadedWindow* w = FindByHandleLocked(handle);
    return w ? w->record.id : 0;
}

void RunMessageLoop() {
    if (!IsUiThread()) return;
    // A quit requested while no loop ran is consumed here, once.
    if (quitPending) {
        quitPending = false;
        return;
    }
    {
        std::lock_guard<std::mutex> lock(ModelMutex());
        if (LoadedWindowsLocked().empty()) return;
    }
    EnsureUiApplication();
    QEventLoop loop;
    // Loops nest. The outer loop is restored after exec, so messageLoop is always the innermost
    // one.
    QEventLoop* outer = messageLoop;
    messageLoop = &loop;
    // Inside exec the thread's loop level is one more than now.
    if (!outer) SetOutermostLoopLevel(QThread::currentThread()->loopLevel() + 1);
    loop.exec();
    // Only the outermost loop sets and clears the loop level.
    if (!outer) SetOutermostLoopLevel(0);
    messageLoop = outer;
    quitPending = false;
}

namespace {
std::mutex pauseHookMutex;
PauseHook pauseHook;
}  // namespace

void PauseMs(std::int32_t milliseconds) {
    // The hook is copied under its mutex and called without it, so a hook may call SetPauseHook.
    PauseHook hook;
    {
        std::lock_guard<std::mutex> lock(pauseHookMutex);
        hook = pauseHook;
    }
    if (hook) {
        hook(milliseconds);
        return;
    }
    // With no hook, pauses of 0 or less return at once; otherwise the thread sleeps without
    // handling events.
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void SetPauseHook(PauseHook hook) {
    std::lock_guard<std::mutex> lock(pauseHookMutex);
    pauseHook = std::move(hook);
}

// ---- Properties and events ----

PropertyValue ReadControlProperty(ControlRef control, std::int32_t number) {
    std::lock_guard<std::mutex> lock(ModelMutex());
    ControlRecord* record = FindLoadedRecordLocked(control);
    // A control that is not loaded reads as an empty PropertyValue.
    if (!record) return PropertyValue();
    // Only controls, never the window itself (control 0), can have computed properties. When
    // readComputed declines, the stored value is returned.
    if (control.control != 0)
        if (const ControlKind* kind = FindControlKind(record->kind); kind && kind->readComputed) {
            PropertyValue computed;
            if (kind->readComputed(*record, number, computed)) return computed;
        }
    return record->Get(number);
}

void WriteControlProperty(ControlRef control, std::int32_t number, const PropertyValue& value) {
    std::lock_guard<std::mutex> lock(ModelMutex());
    ControlRecord* record = FindLoadedRecordLocked(control);
    if (!record) return;
    // The value is stored before normaliseWrite adjusts the record, and the control is marked
    // dirty for the next flush.
    record->properties[number] = value;
    if (control.control == 0) {
        // Writing "centred" restores and centres the window once.
        if (number == WindowProperty::WindowState && value.AsInt() == 1)
            record->attributes["centre-pending"] = 1;
    } else if (const ControlKind* kind = FindControlKind(record->kind); kind && kind->normaliseWrite) {
        kind->normaliseWrite(*record, number);
    }
    MarkDirtyLocked(control);
}

bool RaiseControlEvent(ControlRef ref, std::int32_t event) {
    if (!IsUiThread()) {
        PostToUiThread([=] { RaiseControlEvent(ref, event); });
        // A posted event reports false, since its handler has not run yet.
        return false;
    }
    std::string name;
    {
        std::lock_guard<std::mutex> lock(ModelMutex());
        ControlRecord* record = FindLoadedRecordLocked(ref);
        if (!record) return false;
        auto it = record->events.find(event);
        if (it == record->events.end()) return false;
        // The handler name is copied so the lock is released before the handler runs; otherwise
        // the handler's own property calls would block on the mutex.
        name = it->second;
    }
    EventHandler handler = FindHandler(name);
    if (!handler) return false;
    ProgramCodeScope running;
    handler();
    return true;
}

// ---- Timers by name, messages, focus ----

UINT_PTR TimerIdOfName(const std::string& name) {
    // FNV-1a: a fixed id per name; 0 is not a timer id.
    std::uint32_t hash = 2166136261u;
    // Example: the empty name keeps the starting value 2166136261 as its id.
    for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
    return hash == 0 ? 1 : hash;
}

void StartWindowTimer(HWND window, const std::string& name, UINT intervalMs, TIMERPROC procedure) {
    SetTimer(window, TimerIdOfName(name), intervalMs, procedure);
}

void StopWindowTimer(HWND window, const std::string& name) { KillTimer(window, TimerIdOfName(name)); }

LRESULT SendControlMessage(ControlRef control, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages go only to windows. A control reference returns 0, as does a window that is not
    // loaded.
    if (control.control != 0) return 0;
    HWND handle = NativeHandleOf(control.window);
    return handle ? SendMessageA(handle, message, wParam, lParam) : 0;
}

void FocusControl(ControlRef control) {
    if (!IsUiThread()) {
        PostToUiThread([control] { FocusControl(control); });
        return;
    }
    QWidget* widget = WidgetOf(control);
    if (!widget) return;
    // A window is raised and activated, while a control takes keyboard focus.
    if (control.control == 0) {
        widget->raise();
        widget->activateWindow();
    } else {
        widget->setFocus(Qt::OtherFocusReason);
    }
}

// ---- Finding controls ----

std::vector<FoundControl> FindControls(WindowId window) {
    std::vector<FoundControl> found;
    std::lock_guard<std::mutex> lock(ModelMutex());
    auto& loaded = LoadedWindowsLocked();
    auto it = loaded.find(window);
    if (it == loaded.end()) return found;
    // Controls come in record order. A control whose kind is not registered is listed as well.
    for (const ControlRecord& c : it->second.record.controls) {
        const ControlKind* kind = FindControlKind(c.kind);
        if (kind && !kind->placed) continue;  // menu items are not controls of the window
        found.push_back(FoundControl{ControlRef{window, c.id}, c.kind, c.name});
    }
    return found;
}

std::string ControlNameOf(ControlRef control) {
    std::lock_guard<std::mutex> lock(ModelMutex());
    ControlRecord* record = FindLoadedRecordLocked(control);
    return record ? record->name : std::string();
}

std::string ControlKindOf(ControlRef control) {
    std::lock_guard<std::mutex> lock(ModelMutex());
    ControlRecord* record = FindLoadedRecordLocked(control);
    return record ? record->kind : std::string();
}

ControlId ControlByName(WindowId window, const std::string& name) {
    std::lock_guard<std::mutex> lock(ModelMutex());
    auto& loaded = LoadedWindowsLocked();
    auto it = loaded.find(window);
    if (it == loaded.end()) return 0;
    // The first control with exactly this name wins; 0 means none was found or the window is not
    // loaded.
    for (const ControlRecord& c : it->second.record.controls)
        if (c.name == name) return c.id;
    return 0;
}
