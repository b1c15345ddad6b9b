#include "app/widget_text.h"

#include <algorithm>
#include <cmath>

#include "base/date_pattern.h"
#include "base/text.h"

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

DateTime FromWidgetDate(const QDate& date) { return static_cast<DateTime>(kDayZero.daysTo(date)); }

QString QtDateFormat(const std::string& icuPattern) {
    QString format;
    for (const DatePatternToken& token : ScanDatePattern(icuPattern)) {
        const QString literal = QString::fromStdString(token.literal);
        if (token.letter == '\0') {
            // A quoted literal means the same in both; quote it again.
            if (token.quoted) {
                format += u'\'' + QString(literal).replace(u'\'', QStringLiteral("''")) + u'\'';
            } else {
                format += literal;
            }
            continue;
        }
        const qsizetype run = token.count;
        switch (token.letter) {
            case 'd': format += run >= 2 ? u"dd" : u"d"; break;
            case 'M':
            case 'L': format += QString(std::min<qsizetype>(run, 4), u'M'); break;
            case 'y':
            case 'u': format += run == 2 ? u"yy" : u"yyyy"; break;
            case 'E':
            case 'c':
            case 'e': format += run >= 4 ? u"dddd" : u"ddd"; break;
            case 'G':
                break;  // the era has no Qt form
            // Qt reads ASCII letters as fields; keep any other one literal.
            default: format += u'\'' + QString(run, QChar(token.letter)) + u'\'';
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
