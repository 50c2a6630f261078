#pragma once
// GBK texts meet Qt here and nowhere else.
#include <QList>
#include <QString>

#include <string>

// Invalid GBK bytes become U+FFFD; the conversion never fails.
QString GbkToQString(const std::string& gbk);
// Characters that GBK cannot hold become "?".
std::string QStringToGbk(const QString& text);
