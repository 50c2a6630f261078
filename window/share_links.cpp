/*
 * Builds the share-page addresses by joining each service's host, fixed query parts and the values
 * run through e(). OpenUrl hands an address to the shell.
 */
#include "window/share_links.h"

#include "platform/shell/open_url.h"
#include "window/url_encoding.h"

namespace {

// The share strip's encoding: UTF-8 bytes, "&" and "=" encoded too.
std::string e(const std::string& text) { return UrlEncode(text, true); }

}  // namespace

std::string InfoPageAddress() { return std::string("http://") + MakerSiteHost + "/info.asp?id=182"; }

std::string HomePageAddress() { return std::string("http://") + MakerSiteHost + "/"; }

// The home page's address is part of the text, so it is percent-encoded again wherever the share
// text is.
std::string ShareText() { return "发现个不错的软件叫《Korvinta》小伙伴们来看看吧！官方网站 " + HomePageAddress(); }

// Each address encodes its parts left to right, in the order they appear.
std::string QzoneShareAddress() {
  std::string address = std::string("http://") + QzoneShareHost + "/cgi-bin/qzshare/cgi_qzshare_onekey?url=";
  address += e(InfoPageAddress());
  address += "&title=";
  address += e(ProductName);
  address += "&desc=";
  address += e(ShareText());
  // summary and site are sent empty.
  address += "&summary=&site=";
  return address;
}

std::string SinaWeiboShareAddress() {
  std::string address = std::string("http://") + SinaWeiboShareHost + "/share/share.php?url=";
  address += e(InfoPageAddress());
  address += "&title=";
  address += e(ShareText());
  // The key and the referrer host are appended without encoding.
  address += std::string("&appkey=") + SinaWeiboAppKey + "&searchPic=false&sudaref=" + SinaWeiboReferrerHost;
  return address;
}

std::string TencentWeiboShareAddress() {
  std::string address = std::string("http://") + TencentWeiboShareHost + "/index.php?c=share&a=index&url=";
  address += e(InfoPageAddress());
  address += "&title=";
  address += e(ShareText());
  address += std::string("&appkey=") + TencentWeiboAppKey;
  return address;
}

std::string DoubanShareAddress() {
  std::string address = std::string("http://") + DoubanShareHost + "/share/service?href=";
  address += e(InfoPageAddress());
  // The name is fixed and unencoded, unlike Qzone's title, which goes through e().
  address += "&name=Korvinta&text=";
  address += e(ShareText());
  return address;
}

void OpenUrl(const std::string& target, const std::string& parameters) {
  (void)parameters;
  ShellOpenUrl(target);
}
