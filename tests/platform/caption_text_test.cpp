// Captions from the record: GBK to Qt with CR LF, CR and LF as line breaks,
// converted word by word with the words kept; the result must be what a
// conversion of the whole text gives, also for bytes that are not GBK.
#include <gtest/gtest.h>

#include <string>

#include "platform/exui/exui_skin.h"
#include "platform/runtime/text/gbk_qt.h"
#include "tests/case_name.h"

namespace {

struct CaptionCase {
  std::string name;
  std::string gbk;
  const char16_t* shown;
};

// "已工作" and "秒" in GBK (spelt out: the tests' own literals are GBK too).
const std::string kWorked = "\xD2\xD1\xB9\xA4\xD7\xF7";
const std::string kSecond = "\xC3\xEB";

const CaptionCase captionCases[] = {
    {"empty", "", u""},
    {"ascii only", "v1.0.0.2 (beta)", u"v1.0.0.2 (beta)"},
    {"a tick", kWorked + " 8 " + kSecond, u"已工作 8 秒"},
    {"two lines by CR LF", kWorked + "\r\n12 " + kSecond, u"已工作\n12 秒"},
    {"lone CR and LF", "a\rb\nc", u"a\nb\nc"},
    {"CR LF at the end", kSecond + "\r\n", u"秒\n"},
    {"spaces in a row", "  " + kSecond + "  ", u"  秒  "},
    {"a lead byte cut short by a space", "\xD2 " + kSecond, u"\uFFFD 秒"},
    {"a lead byte at the end", kSecond + "\xD2", u"秒\uFFFD"},
    {"a byte GBK never uses", "\xFF" + kSecond, u"\uFFFD秒"},
};

class CaptionTextCases : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(CaptionTextCases, ShowsWhatTheWholeTextConvertsTo) {
  const CaptionCase& c = GetParam();
  const QString expected = QString::fromUtf16(c.shown);
  EXPECT_EQ(exui_skin::CaptionText(c.gbk), expected);
  // Again, from the kept words.
  EXPECT_EQ(exui_skin::CaptionText(c.gbk), expected);
  QString whole = GbkToQString(c.gbk);
  whole.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  whole.replace(QChar('\r'), QChar('\n'));
  EXPECT_EQ(exui_skin::CaptionText(c.gbk), whole);
}

INSTANTIATE_TEST_SUITE_P(Cases, CaptionTextCases, ::testing::ValuesIn(captionCases), CaseName<CaptionCase>);

// More distinct words than are kept: the old ones are let go, the text stays right.
TEST(CaptionTextTest, ManyDistinctWordsStayRight) {
  for (int i = 0; i < 600; ++i) {
    const std::string number = std::to_string(i);
    EXPECT_EQ(exui_skin::CaptionText(kWorked + number + " " + kSecond),
              QStringLiteral("已工作") + QString::fromStdString(number) + QStringLiteral(" 秒"));
  }
}

}  // namespace
