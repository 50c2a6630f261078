/*
 * Checks the share links: the host and app-key constants are well-formed, the information page,
 * home page and share text are built on the maker site's host, and each share button's click opens
 * exactly one address. The expected addresses are built here independently, with the information
 * page and share text percent-encoded by hand. Each entry of kClicks pairs a click handler with a
 * builder for the address it must open. ShareClicks puts a recording URL opener in place before
 * each case and removes it after.
 */
#include "window/share_links.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/shell/open_url.h"
#include "window/handlers.h"
#include "window/share_strip.h"

namespace {

// The share text up to its address, as UTF-8 percent-encoded by hand:
// "发现个不错的软件叫《Korvinta》小伙伴们来看看吧！官方网站 ".
const char kShareTextHead[] =
    "%E5%8F%91%E7%8E%B0%E4%B8%AA%E4%B8%8D%E9%94%99%E7%9A%84%E8%BD%AF%E4%BB%B6%E5%8F%AB"
    "%E3%80%8AKorvinta%E3%80%8B%E5%B0%8F%E4%BC%99%E4%BC%B4%E4%BB%AC%E6%9D%A5%E7%9C%8B"
    "%E7%9C%8B%E5%90%A7%EF%BC%81%E5%AE%98%E6%96%B9%E7%BD%91%E7%AB%99%20";

std::string Host(const char* host) { return host; }

// The host stays unchanged when encoded: the constants test below holds it to
// letters, digits, "." and "-".
std::string EncodedInfoPage() { return "http%3A%2F%2F" + Host(MakerSiteHost) + "%2Finfo.asp%3Fid%3D182"; }
std::string EncodedShareText() { return kShareTextHead + ("http%3A%2F%2F" + Host(MakerSiteHost) + "%2F"); }

// Casting each byte to unsigned char keeps std::isalnum defined for bytes above 127; an empty host
// fails.
bool IsHostName(const std::string& host) {
  if (host.empty()) return false;
  for (unsigned char c : host)
    if (!std::isalnum(c) && c != '.' && c != '-') return false;
  return true;
}

TEST(ShareConstants, AreWellFormed) {
  for (const char* host : {MakerSiteHost, QzoneShareHost, SinaWeiboShareHost, TencentWeiboShareHost, DoubanShareHost,
                           SinaWeiboReferrerHost})
    EXPECT_TRUE(IsHostName(host)) << host;
  // The Sina Weibo key must be exactly 10 decimal digits, the Tencent Weibo key exactly 32
  // lowercase hex digits.
  ASSERT_EQ(std::strlen(SinaWeiboAppKey), 10u);
  for (const char* c = SinaWeiboAppKey; *c; ++c) EXPECT_TRUE(*c >= '0' && *c <= '9') << SinaWeiboAppKey;
  ASSERT_EQ(std::strlen(TencentWeiboAppKey), 32u);
  for (const char* c = TencentWeiboAppKey; *c; ++c)
    EXPECT_TRUE((*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'f')) << TencentWeiboAppKey;
}

TEST(ShareTexts, AreTheInformationPageHomePageAndShareText) {
  EXPECT_EQ(InfoPageAddress(), "http://" + Host(MakerSiteHost) + "/info.asp?id=182");
  EXPECT_EQ(HomePageAddress(), "http://" + Host(MakerSiteHost) + "/");
  EXPECT_EQ(ShareText(),
            "发现个不错的软件叫《Korvinta》小伙伴们来看看吧！官方网站 http://" + Host(MakerSiteHost) + "/");
}

// name becomes the test-name suffix; button labels failure messages.
struct ClickCase {
  const char* name;
  const char* button;
  void (*click)();
  std::string (*address)();
};

// The home button opens the information page, not HomePageAddress().
const ClickCase kClicks[] = {
    {"Home", "home", OnHomePageButtonClick, [] { return "http://" + Host(MakerSiteHost) + "/info.asp?id=182"; }},
    {"Qzone", "Qzone", OnQzoneButtonClick,
     [] {
       return "http://" + Host(QzoneShareHost) + "/cgi-bin/qzshare/cgi_qzshare_onekey?url=" + EncodedInfoPage() +
              "&title=Korvinta&desc=" + EncodedShareText() + "&summary=&site=";
     }},
    {"SinaWeibo", "Sina Weibo", OnSinaWeiboButtonClick,
     [] {
       return "http://" + Host(SinaWeiboShareHost) + "/share/share.php?url=" + EncodedInfoPage() +
              "&title=" + EncodedShareText() + "&appkey=" + SinaWeiboAppKey +
              "&searchPic=false&sudaref=" + SinaWeiboReferrerHost;
     }},
    {"TencentWeibo", "Tencent Weibo", OnTencentWeiboButtonClick,
     [] {
       return "http://" + Host(TencentWeiboShareHost) + "/index.php?c=share&a=index&url=" + EncodedInfoPage() +
              "&title=" + EncodedShareText() + "&appkey=" + TencentWeiboAppKey;
     }},
    {"Douban", "Douban", OnDoubanButtonClick,
     [] {
       return "http://" + Host(DoubanShareHost) + "/share/service?href=" + EncodedInfoPage() +
              "&name=Korvinta&text=" + EncodedShareText();
     }},
};

class ShareClicks : public ::testing::TestWithParam<ClickCase> {
 protected:
  void SetUp() override {
    // Captures this, so the opener must be removed before the fixture is destroyed.
    SetUrlOpener([this](const std::string& address) { opened_.push_back(address); });
  }
  void TearDown() override { SetUrlOpener(nullptr); }
  std::vector<std::string> opened_;
};

TEST_P(ShareClicks, EachButtonOpensItsAddressOnce) {
  const ClickCase& c = GetParam();
  c.click();
  ASSERT_EQ(opened_.size(), 1u) << c.button;
  EXPECT_EQ(opened_[0], c.address()) << c.button;
}

// Names each instance by its case, e.g. Buttons/ShareClicks.EachButtonOpensItsAddressOnce/Qzone.
INSTANTIATE_TEST_SUITE_P(Buttons, ShareClicks, ::testing::ValuesIn(kClicks),
                         [](const ::testing::TestParamInfo<ClickCase>& c) { return c.param.name; });

}  // namespace
