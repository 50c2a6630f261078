#pragma once
// The settings store: one INI text kept in memory and mirrored byte for byte
// into an open file (the configuration file itself, or a memory file), with
// typed values by section and key, and registry values as a third storage.
// Modifying requests pass through a queue, because the search loops let
// waiting messages run and a handler may call back into the store.
//
// The class's member functions are defined across the sources of config/:
//   config_object.cpp        the object's life: ConfigModule, ~ConfigModule,
//                            Destroy, Clone, Open, Close, InvokeClose, Reload,
//                            SaveAs, GetAllText, SetAllText, GetFilePath,
//                            SetReservedFlag; the file mirror: Apply,
//                            ReplaceContent, TakeOutsideChanges, OpenDiskFile
//   key_engine.cpp           the queue and the key search: WriteKey, ReadKey,
//                            DrainQueue, FindNextHeader, Submit, CarryOut,
//                            WriteKeyNow, FindSectionHeader, ShowConfigMessage
//   entry_edits.cpp          DeleteEntry, RenameSection, RenameKey (and their
//                            Now forms), SectionEnd
//   listings.cpp             ListSections, ListKeys, ListSectionsWithKey,
//                            ListKeysWithValue
//   typed_values.cpp         SetFile, SetSection, WriteText / ReadText,
//                            WriteNumber / ReadNumber, WriteBool / ReadBool,
//                            ReadBoolUnlessFalse, WriteDateTime / ReadDateTime,
//                            StoreText, StoredText
//   byte_values.cpp          WriteBytes, ReadBytes, ByteValuePath
//   control_persistence.cpp  SaveOrRestoreControls and the Save... / Restore...
//                            pair of each single-value control kind
//   list_persistence.cpp     the Save... / Restore... pairs of the list kinds
//                            (ListBox, CheckListBox, ComboList)
//   window_geometry.cpp      SaveWindowGeometry, RestoreWindowGeometry
// Line ends of the text are line_ends.h's. The path and marker helpers the
// store uses (FileBaseName, DirectoryOf, TextBetween, UnescapeQuotes) are
// platform/runtime/text/'s, included below for code that uses them with the
// store.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/files/rapid_binary.h"
#include "platform/runtime/text/path_parts.h"
#include "platform/runtime/text/text_between.h"
#include "platform/runtime/windows/window_runtime.h"

enum class ConfigResult : std::int32_t { Done = 0, SectionNotFound = 1, KeyNotFound = 2, Queued = 3, Failed = -1 };

enum StorageKind : std::int32_t { FileStorage = 0, MemoryStorage = 1, RegistryStorage = 2 };

enum RequestOp : std::int32_t { OpWriteKey = 0, OpDeleteEntry = 1, OpRenameSection = 2, OpRenameKey = 3 };

// One queued modifying request with copies of its argument texts.
struct PendingRequest {
  RequestOp op = OpWriteKey;
  std::vector<std::string> args;
};

// Texts are GBK. Positions in the content are 1-based; -1 means not found.
// The virtual operations stand in the order of the class's operations table.
class ConfigModule {
 public:
  ConfigModule();  // created state: no file, empty content, file storage

  virtual void Destroy();
  virtual std::unique_ptr<ConfigModule> Clone();
  virtual void Close();
  virtual bool Open(const std::string& path, bool inMemory);
  virtual void Reload();
  virtual ConfigResult DrainQueue();
  virtual ConfigResult WriteKey(const std::string& sectionName, const std::string& key, const std::string& value,
                                bool immediate = false);
  virtual std::string ReadKey(const std::string& sectionName, const std::string& key,
                              const std::string& defaultText = "", bool emptyIsMissing = false);
  virtual int FindNextHeader(int from, int limit);
  virtual int ListSectionsWithKey(const std::string& key, std::vector<std::string>& names);
  // Keys whose value is value; in the section named sectionOrAny, or in any
  // section when it is empty.
  virtual int ListKeysWithValue(const std::string& value, std::vector<std::string>& keys,
                                const std::string& sectionOrAny = "");
  virtual bool SaveAs(const std::string& path = "");
  virtual int ListSections(std::vector<std::string>& names, const std::string& mustContain = "",
                           const std::string& mustNotContain = "");
  virtual int ListKeys(std::vector<std::string>& keys, const std::string& keyMustContain = "",
                       const std::string& keyMustNotContain = "", const std::string& sectionFilter = "",
                       const std::string& sectionMustContain = "", const std::string& sectionMustNotContain = "");
  // An empty key deletes the whole section.
  virtual ConfigResult DeleteEntry(const std::string& sectionName, const std::string& key = "", bool immediate = false);
  virtual ConfigResult RenameSection(const std::string& oldName, const std::string& newName, bool immediate = false);
  virtual ConfigResult RenameKey(const std::string& sectionName, const std::string& key, const std::string& newKey,
                                 bool immediate = false);
  virtual std::string GetAllText();
  virtual void SetAllText(const std::string& text, bool append = false);
  // Does nothing: no operation ever read the flag it set. It keeps its slot.
  virtual void SetReservedFlag();
  // Saves (or restores) every control of the window whose name begins with a
  // supported kind's prefix, in the section named sectionOrCurrent, which
  // becomes current, or in the current section when it is empty.
  virtual void SaveOrRestoreControls(WindowId window, bool restore = false, const std::string& sectionOrCurrent = "",
                                     const std::vector<std::string>& excludeNames = {}, bool withComboList = false,
                                     bool withComboText = false);
  virtual bool SetFile(const std::string& path, StorageKind kind = FileStorage);
  virtual void SetSection(const std::string& name);
  virtual Bytes ReadBytes(const std::string& name, const Bytes& defaultValue = {});
  virtual bool WriteBytes(const std::string& name, const Bytes& value);
  virtual bool WriteText(const std::string& key, const std::string& value);
  virtual std::string ReadText(const std::string& key, const std::string& defaultText = "");
  virtual bool WriteNumber(const std::string& key, double value);
  virtual double ReadNumber(const std::string& key, double defaultValue = 0);
  virtual bool WriteBool(const std::string& key, bool value);
  virtual bool ReadBool(const std::string& key, bool defaultValue = false);
  virtual bool ReadBoolUnlessFalse(const std::string& key, bool defaultValue = false);
  virtual bool WriteDateTime(const std::string& key, double value);
  virtual double ReadDateTime(const std::string& key, double defaultValue = 0);
  // One control's state under its name in the current section. A restore
  // reads with the control's current state as the default.
  virtual bool SavePropertyFlag(ControlRef menuItem);  // key: the item's Caption
  virtual bool RestorePropertyFlag(ControlRef menuItem);
  virtual bool SaveCheckBox(ControlRef control);
  virtual bool RestoreCheckBox(ControlRef control);
  virtual bool SaveEditBox(ControlRef control, bool bytesMode = false);
  virtual void RestoreEditBox(ControlRef control, bool bytesMode = false);
  virtual void SaveCheckListBox(ControlRef control, bool withSelection = true);
  virtual void RestoreCheckListBox(ControlRef control, bool withSelection = true);
  virtual bool SaveComboList(ControlRef control);
  virtual void RestoreComboList(ControlRef control);
  virtual void SaveListBox(ControlRef control, bool withSelection = true);
  virtual void RestoreListBox(ControlRef control, bool withSelection = true);
  virtual bool SaveComboSelection(ControlRef control);
  virtual void RestoreComboSelection(ControlRef control);
  virtual bool SaveComboText(ControlRef control);
  virtual void RestoreComboText(ControlRef control);
  virtual bool SaveButtonTag(ControlRef control, bool bytesMode = false);
  virtual void RestoreButtonTag(ControlRef control, bool bytesMode = false);
  virtual bool SaveColorPicker(ControlRef control);
  virtual void RestoreColorPicker(ControlRef control);
  virtual bool SaveRadioBox(ControlRef control);
  virtual bool RestoreRadioBox(ControlRef control);
  // State and bounds in the section name + ".尺寸" ("主界面" when empty),
  // which stays current afterwards.
  virtual void SaveWindowGeometry(WindowId window, const std::string& name = "");
  virtual void RestoreWindowGeometry(WindowId window, const std::string& name = "");
  virtual std::string GetFilePath();

  // Outside the table. The destructor does Destroy's work.
  virtual ~ConfigModule();
  void InvokeClose();

  ConfigModule(const ConfigModule&) = delete;
  ConfigModule& operator=(const ConfigModule&) = delete;

 protected:
  // The module's one message: a system-modal box without owner.
  static void ShowConfigMessage(const std::string& text, int style, const std::string& title = "");

  // Content, open file and queue.
  RapidBinary buffer;
  int fileHandle = 0;
  std::string openedPath;
  int busy = 0;
  std::deque<PendingRequest> queue;
  std::string filePath;
  std::string section;  // the current section, which the typed values use
  StorageKind storage = FileStorage;
  std::string registryKeyPrefix;
  bool contentChanged = false;  // since the file was last written
  bool draining = false;        // DrainQueue's loop is running
  bool fileLost = false;        // the open disk file went; each edit tries it again
  int destroyCount = 0;         // a drain or edit that outlives a Destroy stops

 private:
  // The section's header "[" + name + "]" at a line start, searched afresh
  // from start with waiting messages run before each pass; the position of
  // its "[" or -1.
  int FindSectionHeader(const std::string& name, int& start, bool dispatch);
  // Carries out one request in its immediate form, on the content only.
  ConfigResult CarryOut(const PendingRequest& request);
  ConfigResult WriteKeyNow(const std::string& sectionName, const std::string& key, const std::string& value);
  ConfigResult DeleteEntryNow(const std::string& sectionName, const std::string& key);
  ConfigResult RenameSectionNow(const std::string& oldName, const std::string& newName);
  ConfigResult RenameKeyNow(const std::string& sectionName, const std::string& key, const std::string& newKey);
  // Runs one edit of the content and then writes the content to the file in
  // one replacement. The edit is made on the file's current content: when
  // someone else changed or replaced the file, before the edit or while it
  // ran, the content is read again first. Failed when the file cannot be
  // written.
  ConfigResult Apply(const std::function<ConfigResult()>& edit);
  // Opens the file at the path again when it is not the file the content
  // mirrors any more, or when the store lost its file.
  void TakeOutsideChanges();
  // Opens openedPath for reading and writing, others denied, and takes its
  // content; false, with the content untouched, when it cannot.
  bool OpenDiskFile();
  // Appends a request and carries out the queue unless a drain is running.
  ConfigResult Submit(RequestOp op, std::vector<std::string> args);
  bool StoreText(const std::string& key, const std::string& stored);
  // Replaces count bytes at a 1-based position with bytes in the content; the
  // file follows when the edit ends (see Apply).
  void ReplaceContent(int position, int count, const Bytes& bytes);
  std::string StoredText(const std::string& key, const std::string& defaultStored);
  // The end of a section that starts at h: the byte before the next header
  // line's "[", or the end of the content.
  int SectionEnd(int h);
  // Path of a byte value, or the empty text for a name that could leave the
  // "inibin" folder.
  std::string ByteValuePath(const std::string& name) const;
};
