#include "platform/widget_text.h"

#include <cmath>

#include "model/text.h"

namespace rach {

namespace {

const QDate kDayZero(1899, 12, 30);

}  // namespace

QString ToWidgetText(const std::string& cp1250) {
    return QString::fromStdString(Cp1250ToUtf8(cp1250));
}

std::optional<std::string> FromWidgetText(const QString& text) {
    // A line edit holds one line, but a pasted text keeps its line breaks; each becomes a blank,
    // as stat.dat would keep it, so the record and the pages hold what the file will.
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (const QChar lineBreak : {QChar(u'\r'), QChar(u'\n'), QChar(0x2028), QChar(0x2029)})
        line.replace(lineBreak, u' ');
    return Utf8ToCp1250(line.toStdString());
}

QDate ToWidgetDate(DateTime value) {
    return kDayZero.addDays(static_cast<qint64>(std::floor(value)));
}

DateTime FromWidgetDate(const QDate& date) {
    return static_cast<DateTime>(kDayZero.daysTo(date));
}

QString QtDateFormat(const std::string& icuPattern) {
    const QString pattern = QString::fromStdString(icuPattern);
    QString format;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            // A quoted literal means the same in both; copy it with its quotes.
            qsizetype end = i + 1;
            while (end < pattern.size() && pattern[end] != u'\'') ++end;
            format += pattern.mid(i, end + 1 - i);
            i = end + 1;
            continue;
        }
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) ++run;
        i += run;
        switch (c.unicode()) {
            case u'd': format += run >= 2 ? u"dd" : u"d"; break;
            case u'M':
            case u'L': format += QString(std::min<qsizetype>(run, 4), u'M'); break;
            case u'y':
            case u'u': format += run == 2 ? u"yy" : u"yyyy"; break;
            case u'E':
            case u'c':
            case u'e': format += run >= 4 ? u"dddd" : u"ddd"; break;
            case u'G': break;  // the era has no Qt form
            default:
                // Qt reads ASCII letters as fields; keep any other one literal.
                if (c.isLetter() && c.unicode() < 0x80) {
                    format += u'\'' + QString(run, c) + u'\'';
                } else {
                    format += QString(run, c);
                }
        }
    }
    return format.trimmed();
}

QLocale LocaleOf(const std::string& localeName) {
    QString name = QString::fromStdString(localeName);
    name = name.left(name.indexOf(u'.')).left(name.indexOf(u'@'));
    if (name.isEmpty()) name = QString::fromStdString(localeName);
    return QLocale(name);
}

}  // namespace rach
