#pragma once
// The addresses the share strip opens: the product's information page and the
// share pages of four services, each with the page's address and a share text.
//
// The share hosts are the services' public share hosts. The maker's site host
// and the two application keys are not known to us: the values below are
// well-formed placeholders (see README.md). Every value lives here and nowhere
// else, so replacing one is a one-line change.
#include <string>

inline constexpr char MakerSiteHost[] = "www.example.com";
inline constexpr char QzoneShareHost[] = "sns.qzone.qq.com";
inline constexpr char SinaWeiboShareHost[] = "service.weibo.com";
inline constexpr char TencentWeiboShareHost[] = "share.v.t.qq.com";
inline constexpr char DoubanShareHost[] = "www.douban.com";
// Sina Weibo is told the share comes from the maker's site.
inline constexpr const char* SinaWeiboReferrerHost = MakerSiteHost;
// Application keys are public identifiers of the program, not secrets.
inline constexpr char SinaWeiboAppKey[] = "1234567890";                           // 10 decimal digits
inline constexpr char TencentWeiboAppKey[] = "0123456789abcdef0123456789abcdef";  // 32 lower-case hex digits

// The product name, as it stands in the share addresses.
inline constexpr char ProductName[] = "Korvinta";

// "http://" + MakerSiteHost + "/info.asp?id=182": the product's information page.
std::string InfoPageAddress();
// "http://" + MakerSiteHost + "/": the maker's home page.
std::string HomePageAddress();
// The text a share page is filled with, ending in the home page's address.
std::string ShareText();

// The share pages. The information page's address and the share text are
// percent-encoded as UTF-8; hosts, keys and fixed query parts go in unchanged.
// Encoding lets waiting UI messages run (UI thread).
std::string QzoneShareAddress();
std::string SinaWeiboShareAddress();
std::string TencentWeiboShareAddress();
std::string DoubanShareAddress();

// Has the desktop open target (GBK) in the default browser; nothing is
// reported. parameters stands for the shell's command parameters, which an
// address does not take: the program always passes "", and it is not used.
void OpenUrl(const std::string& target, const std::string& parameters = "");
