// Start-up and exit: the global objects, the module initialisers, the
// settings file's path, the close request, the thread starter, and starting
// with a settings file that cannot be written.
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <future>
#include <set>

#include "platform/exui/exui.h"
#include "platform/runtime/program/program.h"
#include "tests/window/startup_fixture.h"
#include "window/main_window.h"

namespace {

using StartupTest = StartedWindowFixture;

// CreateGlobals must make both objects, with every field of the tray record zero and its three
// text buffers already sized 128, 256 and 64 zero bytes. ProgramShutdown must then free both and
// set both pointers back to null.
TEST_F(StartupTest, CreateGlobalsMakesTheStoreAndAZeroedTrayRecord) {
  CreateGlobals();
  ASSERT_NE(configStore, nullptr);
  ASSERT_NE(trayData, nullptr);
  EXPECT_EQ(trayData->cbSize, 0u);
  EXPECT_EQ(trayData->hWnd, nullptr);
  EXPECT_EQ(trayData->uFlags, 0u);
  EXPECT_EQ(trayData->hIcon, nullptr);
  EXPECT_EQ(trayData->szTip, Bytes(128, 0));
  EXPECT_EQ(trayData->szInfo, Bytes(256, 0));
  EXPECT_EQ(trayData->szInfoTitle, Bytes(64, 0));
  EXPECT_EQ(trayData->dwInfoFlags, 0u);
  ProgramShutdown();
  EXPECT_EQ(configStore, nullptr);
  EXPECT_EQ(trayData, nullptr);
}

// RegisterTaskbarCreated returns 0 and keeps the number the system gives for the name. Registered
// window message numbers lie in 0xC000 through 0xFFFF, which the two bounds check.
TEST_F(StartupTest, RegisterTaskbarCreatedKeepsTheMessageNumber) {
  EXPECT_EQ(RegisterTaskbarCreated(), 0);
  EXPECT_EQ(taskbarCreatedMessage, RegisterWindowMessageA("TaskbarCreated"));
  EXPECT_GE(taskbarCreatedMessage, 0xC000u);
  EXPECT_LE(taskbarCreatedMessage, 0xFFFFu);
}

// The file name is joined to the program's directory with a slash, so the path follows the
// executable's location.
TEST_F(StartupTest, TheSettingsFileLiesBesideTheProgram) {
  EXPECT_EQ(SettingsFilePath(), ExecutableDirectory() + "/Korvinta.ini");
}

// After StartWindow the flag is still 0; the close request on its own is what sets it to 1.
TEST_F(StartupTest, CloseRequestSetsTheClosingFlag) {
  StartWindow();
  EXPECT_EQ(closingFlag.load(), 0);
  OnMainWindowCloseRequested();
  EXPECT_EQ(closingFlag.load(), 1);
}

// Global because StartThread takes a plain routine pointer. Each round points it at that round's
// promise before starting the thread.
std::promise<void*>* threadSawParameter = nullptr;
DWORD RecordParameter(void* parameter) {
  threadSawParameter->set_value(parameter);
  return 0;
}

// Each round blocks on the future until the routine has run with &marker, so the pointer is never
// replaced while a routine may still use it. The set must end with three distinct ids.
TEST_F(StartupTest, StartThreadRunsTheRoutineWithItsParameter) {
  std::set<DWORD> ids;
  for (int i = 0; i < 3; ++i) {
    std::promise<void*> seen;
    threadSawParameter = &seen;
    int marker = 0;
    DWORD id = 0;
    EXPECT_NE(StartThread(RecordParameter, &marker, id), 0u);
    EXPECT_EQ(seen.get_future().get(), &marker);
    EXPECT_NE(id, 0u);
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 3u);
}

// Stored bytes with CRLF line ends and no final line break; later tests compare the whole file
// with these bytes after a change.
const char kStored[] = "[基本设置]\r\n界面色系=2\r\n工作时间=25\r\n工作结束提示=假";

// From kStored the window shows item 2, text "25" and check state 0 for the third stored key. The
// rest time is not in the file and shows 17.
void ExpectStoredSettingsShown() {
  EXPECT_EQ(ReadControlProperty(组合框EX色系, ComboboxEx::CurrentItem).AsInt(), 2);
  EXPECT_EQ(ReadControlProperty(编辑框EX工作时间, EditboxEx::Text).AsText(), "25");
  EXPECT_EQ(ReadControlProperty(选择框EX工作结束时提示, ChoiceboxEx::CheckState).AsInt(), 0);
  EXPECT_EQ(ReadControlProperty(编辑框EX休息时间, EditboxEx::Text).AsText(), "17");
}

// A change the program makes runs on without a fault; the window stays.
void ChangeASetting() {
  // Selects item 1 and runs its handler; the window must stay loaded and take the light blue skin.
  WriteControlProperty(组合框EX色系, ComboboxEx::CurrentItem, 1);
  OnColourSchemeSelected();
  EXPECT_TRUE(IsWindowLoaded(MainWindow));
  EXPECT_EQ(ReadControlProperty(窗口EX1, WindowEx::SkinPicture).AsBytes(), BuiltInData("LightBlueSkin.png"));
}

// firstInstance holds the file before the window's store starts, so the store reads it but cannot
// write. After the change the file still holds exactly kStored; Destroy lets the file go at the
// end.
TEST_F(StartupTest, FileHeldByAnotherInstanceGivesItsSettingsAndKeepsChangesInMemory) {
  WriteFileBytes(IniPath(), kStored);
  ConfigModule firstInstance;
  firstInstance.SetFile(IniPath().string());
  StartWindow();
  ExpectStoredSettingsShown();
  ChangeASetting();
  EXPECT_EQ(IniBytes(), kStored);
  firstInstance.Destroy();
}

// Root writes past file permissions through two capabilities. While one of
// these lives, the calling thread (the one that runs the store here) has them
// off, so root meets a file's permissions as any user does.
class PermissionsBindRoot {
 public:
  // capget fills saved_ for the calling thread (pid 0 in header_). If it fails nothing changes and
  // lowered_ stays false, so the destructor does nothing. Only effective bits are cleared; the
  // permitted set is left whole, which lets the destructor raise them again.
  PermissionsBindRoot() {
    if (syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    // A capability's bit sits in word cap/32 at bit cap%32; both capabilities here are below 32,
    // so only word 0 changes.
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) lowered[cap / 32].effective &= ~(1u << (cap % 32));
    lowered_ = syscall(SYS_capset, &header_, lowered) == 0;
  }
  ~PermissionsBindRoot() {
    if (lowered_) syscall(SYS_capset, &header_, saved_);
  }
  PermissionsBindRoot(const PermissionsBindRoot&) = delete;
  PermissionsBindRoot& operator=(const PermissionsBindRoot&) = delete;

 private:
  // Version 3 of the interface uses two data words (64 capability bits), hence the two-element
  // arrays.
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  bool lowered_ = false;
};

bool CanOpenForWriting(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_WRONLY);
  if (fd >= 0) ::close(fd);
  return fd >= 0;
}

bool CanCreateIn(const std::filesystem::path& folder) {
  const std::filesystem::path probe = folder / "probe";
  // O_EXCL fails on any existing entry, so a leftover probe is never counted as a success; a probe
  // that was made is removed again.
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

TEST_F(StartupTest, ReadOnlyFileGivesItsSettings) {
  WriteFileBytes(IniPath(), kStored);
  // Owner read only. If the process can still open the file for writing after lowering, the test
  // would prove nothing, so it is skipped.
  std::filesystem::permissions(IniPath(), std::filesystem::perms::owner_read);
  PermissionsBindRoot bound;
  if (CanOpenForWriting(IniPath()))
    GTEST_SKIP() << "this process writes a read-only file (root that cannot drop CAP_DAC_OVERRIDE)";
  StartWindow();
  ExpectStoredSettingsShown();
  ChangeASetting();
  EXPECT_EQ(IniBytes(), kStored);
}

// No new file can be made beside it, so a change is written into the file
// itself: it still reaches the file.
TEST_F(StartupTest, WritableFileInAnUnwritableFolderGivesItsSettingsAndTakesChanges) {
  WriteFileBytes(IniPath(), kStored);
  // Read and search only: no new entry can be made in the folder, but the file itself stays
  // owner-writable.
  std::filesystem::permissions(folder_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  PermissionsBindRoot bound;
  if (CanCreateIn(folder_))
    GTEST_SKIP() << "this process writes into a read-only folder (root that cannot drop CAP_DAC_OVERRIDE)";
  StartWindow();
  ExpectStoredSettingsShown();
  ChangeASetting();
  // Only the first key's value changes, from 2 to 1; the other lines, their order and the CRLF
  // ends stay as stored.
  EXPECT_EQ(IniBytes(), "[基本设置]\r\n界面色系=1\r\n工作时间=25\r\n工作结束提示=假");
}

TEST_F(StartupTest, ExitReleasesTheSettingsFile) {
  StartWindow();
  CloseWindow();
  ProgramShutdown();
  ConfigModule next;
  next.SetFile(IniPath().string());
  next.SetSection("基本设置");
  // WriteNumber succeeding shows the earlier store let go of the file. The exact bytes expected
  // also mean nothing else was left in the file.
  EXPECT_TRUE(next.WriteNumber("界面色系", 2));
  next.Destroy();
  EXPECT_EQ(IniBytes(), "[基本设置]\r\n界面色系=2");
}

}  // namespace
