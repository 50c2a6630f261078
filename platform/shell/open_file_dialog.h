#pragma once
// Stand-in for the Win32 open-file call. The caller fills an OpenFileNameA the
// way it would fill the 76-byte OPENFILENAME and calls GetOpenFileNameA, which
// shows a modal Qt file dialog. Title and filter are GBK texts; the initial
// folder and the chosen path are program paths (GB18030, see NativeFileName).
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/runtime/windows/window_proc.h"

class QWidget;

// The size of the record in its 76-byte form; the only size accepted.
constexpr std::uint32_t OPENFILENAME_SIZE_76 = 76;

// Field for field the OPENFILENAME of that form. lpstrFilter holds pairs of
// zero-terminated texts (description, then patterns separated by ";"), ended
// by a second zero. Flags are taken as 0: a typed name of a missing file is
// returned, and a chosen file's folder becomes the current directory, as the
// Windows call does without OFN_NOCHANGEDIR.
struct OpenFileNameA {
  std::uint32_t lStructSize = 0;
  HWND hwndOwner = nullptr;
  void* hInstance = nullptr;
  const char* lpstrFilter = nullptr;
  char* lpstrCustomFilter = nullptr;
  std::uint32_t nMaxCustFilter = 0;
  std::uint32_t nFilterIndex = 0;  // 1-based; 0 counts as 1
  char* lpstrFile = nullptr;       // out: the chosen path, zero-terminated
  std::uint32_t nMaxFile = 0;      // bytes of lpstrFile, the zero included
  char* lpstrFileTitle = nullptr;  // out: the chosen file's name without folder
  std::uint32_t nMaxFileTitle = 0;
  const char* lpstrInitialDir = nullptr;  // null: the current directory
  const char* lpstrTitle = nullptr;       // null: the dialog's own title
  std::uint32_t Flags = 0;
  std::uint16_t nFileOffset = 0;     // out: offset of the name in lpstrFile
  std::uint16_t nFileExtension = 0;  // out: offset of the extension (0: none)
  const char* lpstrDefExt = nullptr;
  std::intptr_t lCustData = 0;
  void* lpfnHook = nullptr;
  const char* lpTemplateName = nullptr;
};

// Shows the dialog modal to hwndOwner and waits for it (a nested event loop,
// so timers and handlers keep running). True when a path was chosen and
// written to lpstrFile. False, lpstrFile untouched, when the dialog was
// cancelled, the owner was destroyed meanwhile (the dialog goes with it), the
// record is not of the 76-byte form, or the path does not fit nMaxFile with
// its zero. Call on the UI thread.
bool GetOpenFileNameA(OpenFileNameA* ofn);

// What the dialog is asked to show, as Qt takes it.
struct OpenFileDialogRequest {
  QWidget* owner = nullptr;  // the owner's widget; null when unknown
  QString title;             // empty: the dialog's own title
  QStringList nameFilters;   // "description (pattern pattern)" per item
  int selectedFilter = 0;    // 0-based index into nameFilters
  QString directory;         // absolute folder the dialog opens in
};

// The dialog's answer: the chosen path, or nothing when cancelled.
using OpenFileDialogHook = std::function<std::optional<QString>(const OpenFileDialogRequest&)>;

// Tests answer in place of the dialog; an empty function restores it.
void SetOpenFileDialogHook(OpenFileDialogHook hook);
