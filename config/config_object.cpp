// The store object and its file mirror: opening, closing, reloading, saving,
// replacing and copying the whole content, and how an edit of the content
// reaches the open file.
#include "config/config_module.h"
#include "platform/runtime/files/data_files.h"
#include "platform/runtime/files/whole_files.h"
#include "platform/runtime/text/conversions.h"
#include "platform/runtime/text/text_ops.h"

ConfigModule::ConfigModule() = default;

ConfigModule::~ConfigModule() { Destroy(); }

void ConfigModule::Destroy() {
  // A drain or an edit that a handler called this from ends when it gets
  // control back, without writing.
  ++destroyCount;
  busy = 0;
  draining = false;
  InvokeClose();
  buffer.Clear();
  openedPath.clear();
  queue.clear();  // dropped without being carried out
  filePath.clear();
  section.clear();
  registryKeyPrefix.clear();
}

void ConfigModule::InvokeClose() { Close(); }

void ConfigModule::Close() {
  if (fileHandle != 0) {
    CloseDataFile(fileHandle);
    fileHandle = 0;
  }
  buffer.Clear();
  contentChanged = false;
  fileLost = false;
}

bool ConfigModule::Open(const std::string& path, bool inMemory) {
  Close();
  openedPath = path;
  // Read first, so a missing file starts empty and a file another store
  // holds is still read.
  buffer.LoadFile(path);
  if (inMemory) {
    fileHandle = CreateMemoryFile();
    WriteAtFilePosition(fileHandle, buffer.GetBytes());
    RewindFile(fileHandle);
  } else {
    OpenDiskFile();
  }
  return fileHandle != 0;
}

bool ConfigModule::OpenDiskFile() {
  int file = OpenDataFile(openedPath, ModeReadWriteCreate, DenyWrite);
  if (file == 0) return false;
  if (DataFileSize(file) > RapidBinary::kMaxLength) {
    // Positions are 32-bit: such a file cannot be read, and must not be
    // written over with the little we could hold of it.
    CloseDataFile(file);
    return false;
  }
  // Read again under the lock: the file may have been replaced or written
  // since it was last read.
  fileHandle = file;
  buffer.Clear();
  buffer.Append(ReadAtFilePosition(fileHandle, DataFileSize(fileHandle)));
  RewindFile(fileHandle);
  return true;
}

void ConfigModule::Reload() { buffer.LoadFile(openedPath); }

bool ConfigModule::SaveAs(const std::string& path) {
  return WriteWholeFile(path.empty() ? openedPath : path, buffer.GetBytes());
}

std::string ConfigModule::GetAllText() { return FormatValueAsText(buffer.GetBytes()); }

void ConfigModule::SetAllText(const std::string& whole, bool append) {
  const std::string text = TextUpToZero(whole);  // texts end at a zero byte
  Apply([&] {
    if (append) {
      ReplaceContent(buffer.GetLength() + 1, 0, RawBytesOf(text));
    } else {
      ReplaceContent(1, buffer.GetLength(), RawBytesOf(text));
    }
    return ConfigResult::Done;
  });
}

void ConfigModule::SetReservedFlag() {}

std::string ConfigModule::GetFilePath() { return filePath; }

std::unique_ptr<ConfigModule> ConfigModule::Clone() {
  // The clone names the same open file and opens none of its own.
  auto copy = std::make_unique<ConfigModule>();
  copy->buffer = buffer.Copy();
  copy->fileHandle = fileHandle;
  copy->openedPath = openedPath;
  copy->busy = busy;
  copy->queue = queue;
  copy->filePath = filePath;
  copy->section = section;
  copy->storage = storage;
  copy->registryKeyPrefix = registryKeyPrefix;
  return copy;
}

void ConfigModule::ReplaceContent(int position, int count, const Bytes& bytes) {
  buffer.Remove(position, count);
  buffer.Insert(position, bytes);
  contentChanged = true;
}

ConfigResult ConfigModule::Apply(const std::function<ConfigResult()>& edit) {
  const int lifetime = destroyCount;
  for (int attempt = 1;; ++attempt) {
    TakeOutsideChanges();
    ConfigResult result = edit();
    if (destroyCount != lifetime) {
      // Destroyed by a handler while the edit let them run: what the edit
      // did since is dropped, and the content is what the file holds, if a
      // handler opened one again.
      buffer.Clear();
      RewindFile(fileHandle);
      buffer.Append(ReadAtFilePosition(fileHandle, DataFileSize(fileHandle)));
      RewindFile(fileHandle);
      contentChanged = false;
      return ConfigResult::Failed;
    }
    if (!contentChanged) return result;
    if (!IsDataFileOpen(fileHandle)) {
      contentChanged = false;
      // A store that lost its file says so; one that never had it (a
      // second instance) keeps its changes for the session as designed.
      return fileLost ? ConfigResult::Failed : result;
    }
    // Changed from outside while the edit ran (its searches let handlers
    // run): make the edit again on what the file holds now. A file that
    // keeps changing gets our content after the third try.
    if (!DataFileIsCurrent(fileHandle) && attempt < 3) continue;
    contentChanged = false;
    // Not written: the content stays ahead of the file, and the next edit
    // writes it all.
    return ReplaceDataFileContent(fileHandle, buffer.GetBytes()) ? result : ConfigResult::Failed;
  }
}

void ConfigModule::TakeOutsideChanges() {
  if (fileHandle == 0) {
    // The file went (replaced by a folder for a moment, or taken by another
    // instance): try it again at each edit. Until then the content is ours.
    if (fileLost) fileLost = !OpenDiskFile();
    return;
  }
  if (DataFileIsCurrent(fileHandle)) return;
  // Someone else's file now: its content is the truth, taken under our lock
  // when we get it, else read as a second instance reads it at start.
  CloseDataFile(fileHandle);
  fileHandle = 0;
  Bytes now;
  if (ReadWholeFileChecked(openedPath, now)) {
    buffer.Clear();
    buffer.Append(now);
  }
  fileLost = !OpenDiskFile();
}
