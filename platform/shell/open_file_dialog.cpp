#include "platform/shell/open_file_dialog.h"

#include <iconv.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <string>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include "platform/runtime/control_kind.h"
#include "platform/runtime/gbk_qt.h"
#include "platform/runtime/window_runtime.h"

namespace {

std::mutex hookMutex;
OpenFileDialogHook dialogHook;

// Whole-text conversion; nothing when a character has no form in the target.
std::optional<std::string> ConvertText(const std::string& text, const char* from, const char* to) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out(text.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1) || inLeft != 0) return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

QString FromGbk(const char* text) { return text ? GbkToQString(text) : QString(); }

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
    const QString given = FromGbk(initialDir);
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
    if (!ofn || ofn->lStructSize != OPENFILENAME_SIZE_76 || !ofn->lpstrFile || ofn->nMaxFile == 0)
        return false;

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

    const QString absolute = QFileInfo(*chosen).absoluteFilePath();
    const std::optional<std::string> gbk = ConvertText(absolute.toStdString(), "UTF-8", "CP936");
    if (!gbk || gbk->find('\0') != std::string::npos) return false;
    // The Windows call fails with its buffer too small; the caller gets nothing.
    if (gbk->size() + 1 > ofn->nMaxFile) return false;

    std::memcpy(ofn->lpstrFile, gbk->c_str(), gbk->size() + 1);
    const std::size_t nameAt = gbk->rfind('/') + 1;  // the path is absolute
    const std::size_t dotAt = gbk->rfind('.');
    ofn->nFileOffset = static_cast<std::uint16_t>(nameAt);
    // As Windows: no extension points at the zero, a name ending in "." gives 0.
    std::size_t extensionAt = gbk->size();
    if (dotAt != std::string::npos && dotAt >= nameAt) extensionAt = dotAt + 1 == gbk->size() ? 0 : dotAt + 1;
    ofn->nFileExtension = static_cast<std::uint16_t>(extensionAt);
    const std::string name = gbk->substr(nameAt);
    if (ofn->lpstrFileTitle && name.size() + 1 <= ofn->nMaxFileTitle)
        std::memcpy(ofn->lpstrFileTitle, name.c_str(), name.size() + 1);

    // Windows leaves the chosen file's folder as the current directory.
    const QByteArray folder = QFile::encodeName(QFileInfo(absolute).absolutePath());
    if (::chdir(folder.constData()) != 0) {
        // The folder went away meanwhile; the current directory stays.
    }
    return true;
}
