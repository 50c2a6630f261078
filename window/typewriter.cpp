#include "window/typewriter.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/exui/exui.h"
#include "platform/runtime/loop/message_loop.h"
#include "platform/runtime/loop/pause.h"
#include "platform/runtime/windows/window_runtime.h"
#include "window/globals.h"
#include "window/main_window_controls.h"

namespace {

constexpr unsigned char kCr = 0x0D;
constexpr unsigned char kLf = 0x0A;

// The turn of the latest TypeTip call (see there).
std::atomic<std::uint64_t> typewriterTurn{0};

// Feeds byte i of text to the character rule. pending is set while half of a
// two-byte character has been read. Returns true when a character completes.
bool CharRuleStep(const std::string& text, std::size_t i, bool& pending) {
  const unsigned char b = static_cast<unsigned char>(text[i]);
  bool pairStep;
  if (b >= 0x80) {
    pairStep = true;
  } else if (b == kCr) {
    pairStep = i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == kLf;
  } else if (b == kLf) {
    pairStep = pending || (i > 0 && static_cast<unsigned char>(text[i - 1]) == kCr);
  } else {
    pairStep = false;
  }
  if (!pairStep) {
    pending = false;
    return true;
  }
  if (pending) {
    pending = false;
    return true;
  }
  pending = true;
  return false;
}

}  // namespace

int CountChars(const std::string& text, int lineBreakMode) {
  int count = 0;
  bool pending = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    const bool lineBreak = b == kCr || b == kLf;
    if (lineBreak && lineBreakMode == 0) continue;
    if (lineBreak && lineBreakMode == 2) {
      ++count;
      continue;
    }
    if (CharRuleStep(text, i, pending)) ++count;
  }
  return count;
}

std::string MidChars(const std::string& text, int start, int count) {
  if (count < 1) return "";
  if (start < 1) start = 1;
  bool pending = false;
  int done = 0;
  int taken = 0;
  std::size_t startByte = 0;  // 1-based; 0 = not found yet
  std::size_t endByte = 0;
  for (std::size_t i = 1; i <= text.size(); ++i) {
    if (startByte == 0 && done + 1 == start) startByte = i;
    if (CharRuleStep(text, i - 1, pending)) {
      ++done;
      if (startByte != 0) ++taken;
    }
    if (startByte != 0 && taken == count) {
      endByte = i + 1;
      break;
    }
  }
  if (startByte == 0) return "";
  if (endByte == 0) endByte = text.size() + 1;
  return text.substr(startByte - 1, endByte - startByte);
}

void WaitPumping(int durationMs, const std::atomic<std::int32_t>* watchedFlag) {
  int elapsed = 0;
  while (elapsed < durationMs && (watchedFlag == nullptr || watchedFlag->load() == 0)) {
    PauseMs(10);
    elapsed += 10;
    DispatchWaitingMessages();
  }
}

bool TypeTip(const std::string& text) {
  // Each call takes a turn; only the latest turn may take the tip area over
  // or go on typing, so two calls that start together never type into one
  // box: the busy flag is claimed in one step, not tested and then set.
  const std::uint64_t turn = typewriterTurn.fetch_add(1) + 1;
  // Ask a text still being typed to stop, then wait until it has.
  if (typewriterActive.exchange(0) == 1) DispatchWaitingMessages();
  for (;;) {
    if (typewriterTurn.load() != turn) return false;  // a later text takes the area
    if (closingFlag.load() == 1) return false;
    std::int32_t idle = 0;
    if (typewriterBusy.compare_exchange_strong(idle, 1)) break;
    WaitPumping(100);
  }
  typewriterActive.store(1);
  WriteControlProperty(编辑框EX滚动提示, EditboxEx::Text, std::string());

  const int n = CountChars(text);
  int byteSum = 0;
  for (int i = 1; i <= n; ++i) {
    if (closingFlag.load() == 1 || typewriterActive.load() == 0 || typewriterTurn.load() != turn) {
      typewriterBusy.store(0);
      return false;
    }
    const std::string c = MidChars(text, i, 1);
    exui_charuwenben_EditboxEx(编辑框EX滚动提示, -1, c);
    byteSum += static_cast<int>(c.size());
    // The mark that runs along the text; a space or a line break shows none.
    if (c != " " && c != "\r\n") {
      exui_zhixuanzhongxinxi_EditboxEx(编辑框EX滚动提示, c.size() == 2 ? byteSum - 2 : byteSum - 1, 1);
    }
    WaitPumping(100);
  }
  exui_charuwenben_EditboxEx(编辑框EX滚动提示, -1, " ");
  typewriterActive.store(0);
  typewriterBusy.store(0);
  return true;
}
