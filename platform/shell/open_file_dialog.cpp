#include "platform/shell/open_file_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include <unistd.h>

#include <cstring>
#include <mutex>
#include <string>

#include "platform/runtime/files/whole_files.h"
#include "platform/runtime/text/gbk_qt.h"
#include "platform/runtime/windows/control_kind.h"
#include "platform/runtime/windows/window_runtime.h"

namespace {

std::mutex hookMutex;
OpenFileDialogHook dialogHook;

QString FromGbk(const char* text) { return text ? GbkToQString(text) : QString(); }

// Paths cross as file names, not as display texts.
QString FromProgramPath(const char* path) {
  return path && *path ? QFile::decodeName(QByteArray::fromStdString(NativeFileName(path))) : QString();
}
std::string ToProgramPath(const QString& path) { return TextFromNativeFileName(QFile::encodeName(path).toStdString()); }

// "Music\0*.mp3;*.wav\0\0" becomes {"Music (*.mp3 *.wav)"}. A Windows "*.*"
// matches every file, names without a dot too, so it becomes "*".
QStringList NameFiltersOf(const char* filter) {
  QStringList result;
  if (!filter) return result;
  std::string description;
  bool haveDescription = false;
  for (const char* p = filter; *p; p += std::strlen(p) + 1) {
    if (!haveDescription) {
      description = p;
      haveDescription = true;
      continue;
    }
    QStringList patterns;
    for (const QString& pattern : FromGbk(p).split(u';', Qt::SkipEmptyParts)) {
      const QString trimmed = pattern.trimmed();
      patterns << (trimmed == QStringLiteral("*.*") ? QStringLiteral("*") : trimmed);
    }
    result << FromGbk(description.c_str()) + QStringLiteral(" (") + patterns.join(u' ') + u')';
    haveDescription = false;
  }
  return result;
}

// The folder to open in: the given folder, the folder of a given file (or of
// a name that does not exist in an existing folder), else the current one.
QString StartDirectoryOf(const char* initialDir) {
  const QString given = FromProgramPath(initialDir);
  if (!given.isEmpty()) {
    const QFileInfo info(given);
    if (info.isDir()) return info.absoluteFilePath();
    const QFileInfo parent(info.absolutePath());
    if (parent.isDir()) return parent.absoluteFilePath();
  }
  return QDir::currentPath();
}

std::optional<QString> RunQtDialog(const OpenFileDialogRequest& request) {
  QFileDialog dialog(request.owner, request.title, request.directory);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (!request.nameFilters.isEmpty()) {
    dialog.setNameFilters(request.nameFilters);
    dialog.selectNameFilter(request.nameFilters.value(request.selectedFilter));
  }
  dialog.setWindowModality(request.owner ? Qt::WindowModal : Qt::ApplicationModal);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.first();
}

}  // namespace

void SetOpenFileDialogHook(OpenFileDialogHook hook) {
  std::lock_guard<std::mutex> lock(hookMutex);
  dialogHook = std::move(hook);
}

bool GetOpenFileNameA(OpenFileNameA* ofn) {
  if (!ofn || ofn->lStructSize != OPENFILENAME_SIZE_76 || !ofn->lpstrFile || ofn->nMaxFile == 0) return false;

  OpenFileDialogRequest request;
  request.owner = ofn->hwndOwner ? WidgetOf(ControlRef{WindowOfHandle(ofn->hwndOwner), 0}) : nullptr;
  request.title = FromGbk(ofn->lpstrTitle);
  request.nameFilters = NameFiltersOf(ofn->lpstrFilter);
  request.selectedFilter = ofn->nFilterIndex > 0 ? static_cast<int>(ofn->nFilterIndex) - 1 : 0;
  request.directory = StartDirectoryOf(ofn->lpstrInitialDir);

  OpenFileDialogHook hook;
  {
    std::lock_guard<std::mutex> lock(hookMutex);
    hook = dialogHook;
  }
  const std::optional<QString> chosen = hook ? hook(request) : RunQtDialog(request);
  if (!chosen || chosen->isEmpty()) return false;
  // An owner destroyed while the dialog was open took the dialog with it.
  if (ofn->hwndOwner && !IsWindow(ofn->hwndOwner)) return false;

  const QString absolute = QFileInfo(*chosen).absoluteFilePath();
  const std::string path = ToProgramPath(absolute);
  if (path.find('\0') != std::string::npos) return false;
  // The Windows call fails with its buffer too small; the caller gets nothing.
  if (path.size() + 1 > ofn->nMaxFile) return false;

  std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
  // "/" and "." are never part of a two- or four-byte character.
  const std::size_t nameAt = path.rfind('/') + 1;  // the path is absolute
  const std::size_t dotAt = path.rfind('.');
  ofn->nFileOffset = static_cast<std::uint16_t>(nameAt);
  // As Windows: no extension points at the zero, a name ending in "." gives 0.
  std::size_t extensionAt = path.size();
  if (dotAt != std::string::npos && dotAt >= nameAt) extensionAt = dotAt + 1 == path.size() ? 0 : dotAt + 1;
  ofn->nFileExtension = static_cast<std::uint16_t>(extensionAt);
  const std::string name = path.substr(nameAt);
  if (ofn->lpstrFileTitle && name.size() + 1 <= ofn->nMaxFileTitle)
    std::memcpy(ofn->lpstrFileTitle, name.c_str(), name.size() + 1);

  // Windows leaves the chosen file's folder as the current directory.
  const QByteArray folder = QFile::encodeName(QFileInfo(absolute).absolutePath());
  if (::chdir(folder.constData()) != 0) {
    // The folder went away meanwhile; the current directory stays.
  }
  return true;
}
