/*
 * Builds the text in one pass over the plan's players, a line for each with its status put into
 * words by StatusText, then a second pass adds at most one closing notice about an unterminated
 * line. An empty plan gives an empty text.
 */
#include "app/club_import_summary.h"

#include "app/widget_text.h"
#include "import/import_messages.h"

namespace rach {

namespace {

QString StatusText(import::ClubImportStatus status) {
    switch (status) {
        case import::ClubImportStatus::add: return QStringLiteral("nowy turniej");
        case import::ClubImportStatus::replace: return QStringLiteral("partie zastąpione");
        case import::ClubImportStatus::exists:
            return QStringLiteral("ma już ten turniej, bez zmian");
        case import::ClubImportStatus::unreadable:
            return QStringLiteral("żadnego wiersza partii nie można odczytać");
    }
    return {};
}

}  // namespace

QString ClubImportSummary(const import::ClubImportPlan& plan) {
    QString text;
    for (const import::PlayerImport& entry : plan.players) {
        text += QStringLiteral("%1 (%2): %3, partii: %4, pominiętych wierszy: %5\n")
                    .arg(ToWidgetText(entry.player->name), ToWidgetText(entry.player->directory),
                         StatusText(entry.status))
                    .arg(entry.games)
                    .arg(entry.skippedLines);
    }
    for (const import::PlayerImport& entry : plan.players) {
        if (entry.unterminatedLine == 0) continue;
        text += QString::fromStdString(import::UnterminatedLineMessage(entry.unterminatedLine)) +
                QStringLiteral(".\n");
        break;
    }
    return text;
}

}  // namespace rach
