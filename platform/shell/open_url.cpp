/*
 * Opens an address by handing it to an installed opener, or else by starting xdg-open detached
 * with the address converted from GBK to UTF-8. The opener is copied under the mutex and called
 * outside it, so an opener may itself call SetUrlOpener without deadlocking.
 */
#include "platform/shell/open_url.h"

#include <mutex>

#include "platform/shell/code_pages.h"
#include "platform/shell/spawn_detached.h"

namespace {

std::mutex openerMutex;
UrlOpener installedOpener;

// GBK to UTF-8; bytes GBK cannot read become "?" (addresses are ASCII in practice).
std::string ToUtf8(const std::string& gbk) {
  if (gbk.empty()) return gbk;
  // Each conversion runs twice: first with no buffer to get the size, then into a buffer of that
  // size.
  const int units = MultiByteToWideChar(CP_GBK, 0, gbk.data(), static_cast<int>(gbk.size()), nullptr, 0);
  std::u16string wide(units, u'\0');
  MultiByteToWideChar(CP_GBK, 0, gbk.data(), static_cast<int>(gbk.size()), wide.data(), units);
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
  std::string utf8(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

}  // namespace

void ShellOpenUrl(const std::string& address) {
  UrlOpener opener;
  {
    std::lock_guard<std::mutex> lock(openerMutex);
    opener = installedOpener;
  }
  if (opener) {
    opener(address);
    return;
  }
  // Only the default path skips an empty address; an installed opener gets it as well.
  if (!address.empty()) SpawnDetached({"xdg-open", ToUtf8(address)});
}

void SetUrlOpener(UrlOpener opener) {
  std::lock_guard<std::mutex> lock(openerMutex);
  installedOpener = std::move(opener);
}
