// Deleting a section or a key line, renaming a section or a key.
#include "config/config_module.h"
#include "config/line_ends.h"
#include "platform/runtime/text/text_ops.h"

int ConfigModule::SectionEnd(int h) {
  int length = buffer.GetLength();
  int next = FindNextHeader(h, length);
  if (next != -1) return next - 1;
  // A header line that ends the content without a line end is no complete
  // header line, yet it names a section (text after its "]" or not): the
  // deleted section ends before it.
  int lf = buffer.FindLast({'\n', '['});
  if (lf > h && buffer.Find({'\n'}, lf + 1) == -1 && buffer.Find({']'}, lf + 2) != -1) return lf;
  return length;
}

ConfigResult ConfigModule::DeleteEntry(const std::string& sectionName, const std::string& key, bool immediate) {
  const std::string s = TextUpToZero(sectionName), k = TextUpToZero(key);  // texts end at a zero byte
  if (!immediate) return Submit(OpDeleteEntry, {s, k});
  return Apply([&] { return DeleteEntryNow(s, k); });
}

ConfigResult ConfigModule::DeleteEntryNow(const std::string& sectionName, const std::string& key) {
  int start = 1;
  int h = FindSectionHeader(sectionName, start, false);
  if (h == -1) return ConfigResult::SectionNotFound;
  int first = h;
  int last = SectionEnd(h);
  if (!key.empty()) {
    // The key line with the line end in front of it, so the line above stays whole.
    int lf = buffer.Find(RawBytesOf("\n" + key + "="), h);
    if (lf == -1) return ConfigResult::KeyNotFound;
    int e = LineLast(buffer, lf + 1);
    if (e > last) return ConfigResult::KeyNotFound;
    first = LineEndStart(buffer, lf);
    last = e;
  }
  ReplaceContent(first, last - first + 1, {});
  return ConfigResult::Done;
}

ConfigResult ConfigModule::RenameSection(const std::string& oldName, const std::string& newName, bool immediate) {
  const std::string from = TextUpToZero(oldName), to = TextUpToZero(newName);
  if (!immediate) return Submit(OpRenameSection, {from, to});
  return Apply([&] { return RenameSectionNow(from, to); });
}

ConfigResult ConfigModule::RenameSectionNow(const std::string& oldName, const std::string& newName) {
  int start = 1;
  int h = FindSectionHeader(oldName, start, true);
  if (h == -1) return ConfigResult::SectionNotFound;
  // No messages run from here on, so the positions stay valid.
  int first = h + 1;
  int count = TextByteCount(oldName);
  ReplaceContent(first, count, RawBytesOf(newName));
  return ConfigResult::Done;
}

ConfigResult ConfigModule::RenameKey(const std::string& sectionName, const std::string& key, const std::string& newKey,
                                     bool immediate) {
  const std::string s = TextUpToZero(sectionName), k = TextUpToZero(key), to = TextUpToZero(newKey);
  if (!immediate) return Submit(OpRenameKey, {s, k, to});
  return Apply([&] { return RenameKeyNow(s, k, to); });
}

ConfigResult ConfigModule::RenameKeyNow(const std::string& sectionName, const std::string& key,
                                        const std::string& newKey) {
  int start = 1;
  int h = FindSectionHeader(sectionName, start, true);
  if (h == -1) return ConfigResult::SectionNotFound;
  int a = h + TextByteCount("[" + sectionName + "]");
  int k = buffer.Find(RawBytesOf("\n" + key + "="), a);
  if (k == -1) return ConfigResult::KeyNotFound;
  k += 1;
  if (FindNextHeader(a, k - 1) != -1) return ConfigResult::KeyNotFound;  // in a later section
  int count = buffer.Find({'='}, k) - k;
  ReplaceContent(k, count, RawBytesOf(newKey));
  return ConfigResult::Done;
}
