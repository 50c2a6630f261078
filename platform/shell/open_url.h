#pragma once
// Stand-in for ShellExecuteA(0, "open", address, "", "", SW_SHOWNORMAL): the
// desktop's default handler (xdg-open) opens the address. Nothing is reported;
// a missing browser or opener simply opens nothing.
#include <functional>
#include <string>

// address is GBK; it reaches xdg-open as one argument in UTF-8, never through
// a shell. Returns at once.
void ShellOpenUrl(const std::string& address);

// Tests put a recorder in place of the opener (it receives the GBK address);
// an empty function restores xdg-open.
using UrlOpener = std::function<void(const std::string& address)>;
void SetUrlOpener(UrlOpener opener);
