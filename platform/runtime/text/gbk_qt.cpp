/*
 * Bridges GBK strings and QString, through UTF-8 in one direction and UTF-32LE in the other, both
 * by way of ConvertTextReplacing; an empty input returns an empty result without any conversion.
 */
#include "platform/runtime/text/gbk_qt.h"

#include "platform/runtime/text/text_codes.h"

QString GbkToQString(const std::string& gbk) {
  if (gbk.empty()) return {};
  std::string utf8;
  ConvertTextReplacing("UTF-8", "CP936", gbk, "\xEF\xBF\xBD", 0, utf8);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string QStringToGbk(const QString& text) {
  if (text.isEmpty()) return {};
  // UTF-32 input lets a character GBK lacks be skipped as one unit.
  QList<uint> ucs4 = text.toUcs4();
  std::string input(reinterpret_cast<const char*>(ucs4.data()), ucs4.size() * sizeof(uint));
  std::string gbk;
  ConvertTextReplacing("CP936", "UTF-32LE", input, "?", 4, gbk);
  return gbk;
}
