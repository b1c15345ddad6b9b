#pragma once
// Texts and dates at the widget edge: the core holds Windows-1250 bytes and day counts, the
// widgets hold QString and QDate.

#include <optional>
#include <string>

#include <QDate>
#include <QLocale>
#include <QString>

#include "base/date_time.h"

namespace rach {

QString ToWidgetText(const std::string& cp1250);
// Nothing when the text holds a character without a Windows-1250 form. A pasted line break
// becomes a blank.
std::optional<std::string> FromWidgetText(const QString& text);

QDate ToWidgetDate(DateTime value);
// The whole day; a picker holds no time of day.
DateTime FromWidgetDate(const QDate& date);

// An ICU date pattern ("d MMMM y") as a Qt display format ("d MMMM yyyy").
QString QtDateFormat(const std::string& icuPattern);
// The locale of a name such as "pl_PL.UTF-8" or "de_DE@euro".
QLocale LocaleOf(const std::string& localeName);

}  // namespace rach
