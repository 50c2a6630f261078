// The INI key engine: finding headers and key lines, reading and writing a
// key's value with every edit mirrored into the open file, and the request
// queue that serialises modifications.
#include <utility>

#include "config/config_module.h"
#include "config/line_ends.h"
#include "platform/runtime/loop/message_loop.h"
#include "platform/runtime/system/message_box.h"
#include "platform/runtime/text/conversions.h"
#include "platform/runtime/text/text_ops.h"

namespace {

const Bytes kLineBreak = {'\r', '\n'};

Bytes Join(const std::string& a, const std::string& b = "", const std::string& c = "") { return RawBytesOf(a + b + c); }

}  // namespace

int ConfigModule::FindSectionHeader(const std::string& name, int& start, bool dispatch) {
  const Bytes header = Join("[", name, "]");
  for (;;) {
    // Handlers may change the content here, so nothing found earlier is kept.
    if (dispatch) DispatchWaitingMessages();
    int h = buffer.Find(header, start);
    if (h == -1) return -1;
    if (StartsLine(buffer, h)) return h;
    start = h + 1;
  }
}

int ConfigModule::FindNextHeader(int from, int limit) {
  if (from == -1) return -1;
  int a = from;
  for (;;) {
    int lf = buffer.Find({'\n', '['}, a);
    if (lf == -1) return -1;
    a = lf + 1;  // the "["
    int begin = LineEndStart(buffer, lf);
    if (begin < from) continue;  // a CR LF that began before from
    if (begin >= limit) return -1;
    int c = FindBeforeLineEnd(buffer, {']'}, a);
    if (c > limit) return -1;
    if (c == -1) continue;
    int lineBreak = buffer.Find({'\n'}, a);
    if (lineBreak == -1 || lineBreak > c) return a;  // "[" and "]" on one line
  }
}

ConfigResult ConfigModule::WriteKey(const std::string& sectionName, const std::string& key, const std::string& value,
                                    bool immediate) {
  // Texts end at their first zero byte: stored, one would end the content's
  // text there, and every line after it with it.
  const std::string s = TextUpToZero(sectionName), k = TextUpToZero(key), v = TextUpToZero(value);
  if (!immediate) return Submit(OpWriteKey, {s, k, v});
  return Apply([&] { return WriteKeyNow(s, k, v); });
}

ConfigResult ConfigModule::WriteKeyNow(const std::string& sectionName, const std::string& key,
                                       const std::string& value) {
  const Bytes header = Join("[", sectionName, "]");
  const Bytes keyLine = Join("\r\n", key, "=");  // a new line gets CR LF
  const Bytes keyAfterLineEnd = Join("\n", key, "=");
  int appends = 0;
  int start = 0;
  for (;;) {
    int h = FindSectionHeader(sectionName, start, true);
    if (h == -1) {
      int oldLength = buffer.GetLength();
      Bytes appended = oldLength > 0 ? kLineBreak : Bytes();
      appended.insert(appended.end(), header.begin(), header.end());
      ReplaceContent(oldLength + 1, 0, appended);
      start = oldLength;
      if (++appends <= 10) continue;
      // The content keeps changing under the loop: give up and say so.
      ShowConfigMessage("配置模块出现意外，可能导致无法正常保存！详情请咨询Brivane。", 48);
      ShowMessageBox(GetAllText(), 0);
      return ConfigResult::Failed;
    }
    int headerEnd = h + static_cast<int>(header.size()) - 1;
    int k = buffer.Find(keyAfterLineEnd, headerEnd);
    if (k != -1) {
      k += 1;
      if (FindNextHeader(headerEnd + 1, k - 1) != -1) k = -1;  // beyond the section
    }
    if (k != -1) {
      int first = k + TextByteCount(key) + 1;
      int count = LineLast(buffer, first) - first + 1;
      ReplaceContent(first, count, RawBytesOf(value));
      return ConfigResult::Done;
    }
    // A new, empty key line right under the header; the next pass sets it.
    ReplaceContent(headerEnd + 1, 0, keyLine);
  }
}

std::string ConfigModule::ReadKey(const std::string& sectionName, const std::string& key,
                                  const std::string& defaultText, bool emptyIsMissing) {
  int start = 0;
  int h = FindSectionHeader(sectionName, start, true);
  if (h == -1) return defaultText;
  int headerEnd = h + TextByteCount(sectionName) + 1;
  int k = buffer.Find(Join("\n", key, "="), headerEnd);
  if (k == -1) return defaultText;
  k += 1;
  if (FindNextHeader(headerEnd + 1, k - 1) != -1) return defaultText;
  int first = k + TextByteCount(key) + 1;
  int last = LineLast(buffer, first);
  if (last < first && emptyIsMissing) return defaultText;
  return FormatValueAsText(buffer.GetBytes(first, last - first + 1));
}

ConfigResult ConfigModule::Submit(RequestOp op, std::vector<std::string> args) {
  queue.push_back(PendingRequest{op, std::move(args)});
  if (busy == 1) return ConfigResult::Queued;
  // Not busy means the queue was empty, so the drain carries this one first.
  return DrainQueue();
}

ConfigResult ConfigModule::DrainQueue() {
  if (queue.empty()) return ConfigResult::Failed;
  // Called by a handler while this store's drain is under way: that drain
  // carries the queue out, in order, after the request it is on.
  if (draining) return ConfigResult::Queued;
  draining = true;
  const int lifetime = destroyCount;
  ConfigResult first = ConfigResult::Failed;
  bool isFirst = true;
  while (!queue.empty()) {
    busy = 1;
    PendingRequest request = queue.front();  // handlers may append meanwhile
    ConfigResult result = Apply([&] { return CarryOut(request); });
    // Destroyed by a handler meanwhile: its queue went with it, and nothing
    // is carried out after that.
    if (destroyCount != lifetime) return ConfigResult::Failed;
    queue.pop_front();
    busy = 0;
    if (isFirst) first = result;
    isFirst = false;
  }
  draining = false;
  return first;
}

ConfigResult ConfigModule::CarryOut(const PendingRequest& request) {
  const auto& a = request.args;
  auto arg = [&a](std::size_t i) { return i < a.size() ? a[i] : std::string(); };
  switch (request.op) {
    case OpWriteKey:
      return WriteKeyNow(arg(0), arg(1), arg(2));
    case OpDeleteEntry:
      return DeleteEntryNow(arg(0), arg(1));
    case OpRenameSection:
      return RenameSectionNow(arg(0), arg(1));
    case OpRenameKey:
      return RenameKeyNow(arg(0), arg(1), arg(2));
    default:
      return ConfigResult::Failed;
  }
}

void ConfigModule::ShowConfigMessage(const std::string& text, int style, const std::string& title) {
  if ((style & (16 | 32 | 64)) == 0) style += 64;  // information icon
  style += 4096;                                   // system-modal
  ShowMessageBox(text, style, title.empty() ? std::string("Brivane：") : title);
}
