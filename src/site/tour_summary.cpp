#include "site/tour_summary.h"

#include <cstdint>
#include <string_view>

#include "base/number_text.h"
#include "base/text.h"
#include "model/walkover.h"
#include "site/html.h"

namespace rach::site {

namespace {

constexpr std::string_view kCellAfter30 =
    "</td><td bgcolor=\"DDEE99\" width=\"15%\" align=\"center\">";
constexpr std::string_view kCellNarrow =
    "</td><td bgcolor=\"DDEE99\" width=\"5%\" align=\"center\">";
constexpr std::string_view kCellWide =
    "</td><td bgcolor=\"DDEE99\" width=\"10%\" align=\"center\">";
constexpr std::string_view kRowStart = "<tr><td bgcolor=\"DDEE99\" width=\"30%\" align=\"center\">";
// A cell whose divisor is zero: the tournament or the player has no games.
constexpr std::string_view kNoValue = "&nbsp";

std::string Average(std::int64_t sum, std::int64_t count) {
    if (count == 0) return std::string(kNoValue);
    return FixedTwoDecimals(static_cast<double>(sum) / static_cast<double>(count));
}

// The "+", "-" and "=" cells and the three averages, each preceded by its cell opening.
void AppendCountsAndAverages(std::string& out, const TourTally& tally) {
    const std::int64_t n = tally.games();
    out += kCellNarrow;
    out += IntToStr(tally.wins);
    out += kCellNarrow;
    out += IntToStr(tally.losses);
    out += kCellNarrow;
    out += IntToStr(tally.draws);
    out += kCellWide;
    out += Average(tally.scored, n);
    out += kCellWide;
    out += Average(tally.conceded, n);
    out += kCellWide;
    out += Average(tally.scored + tally.conceded, n);
}

std::string HeaderRow() {
    return PageText(
        "<tr><td bgcolor=\"D0E090\" width=\"30%\" align=\"center\">turniej</td>"
        "<td bgcolor=\"D0E090\" width=\"15%\" align=\"center\">data</td>"
        "<td bgcolor=\"D0E090\" width=\"5%\" align=\"center\">+</td>"
        "<td bgcolor=\"D0E090\" width=\"5%\" align=\"center\">-</td>"
        "<td bgcolor=\"D0E090\" width=\"5%\" align=\"center\">=</td>"
        "<td bgcolor=\"D0E090\" width=\"10%\" align=\"center\">średnia zdobytych</td>"
        "<td bgcolor=\"D0E090\" width=\"10%\" align=\"center\">średnia straconych</td>"
        "<td bgcolor=\"D0E090\" width=\"10%\" align=\"center\">średnia suma</td>"
        "<td bgcolor=\"D0E090\" width=\"10%\" align=\"center\">ranking</td></tr>\n");
}

}  // namespace

void TourTally::AddCounts(const TourTally& tour) {
    wins += tour.wins;
    losses += tour.losses;
    draws += tour.draws;
    scored += tour.scored;
    conceded += tour.conceded;
}

TourTally TallyOf(const Tour_& tour) {
    TourTally tally;
    for (const Game_& game : tour.games) tally.Add(game);
    return tally;
}

std::optional<double> TourRanking(const TourTally& tally) {
    if (tally.games() == 0) return std::nullopt;
    return static_cast<double>(tally.rankingSum) / static_cast<double>(tally.games());
}

std::string TourSummaryPage(const Player_& player, const RegionalDates& dates) {
    std::vector<TourTally> tallies;
    tallies.reserve(player.tours.size());
    for (const Tour_& tour : player.tours) tallies.push_back(TallyOf(tour));
    return TourSummaryPage(player, dates, tallies);
}

std::string TourSummaryPage(const Player_& player, const RegionalDates& dates,
                            const std::vector<TourTally>& tallies) {
    // A row is about 600 bytes and its name; growing a long page step by step costs more.
    std::size_t expected = 2048;
    for (const Tour_& tour : player.tours) expected += 640 + tour.name.size();
    std::string body;
    body.reserve(expected);
    body += "<h2>" + PageText("Podsumowanie turniejów") + "</h2>";
    body += "<table border=\"1\" width=\"99%\">\n";
    body += HeaderRow();

    TourTally total;
    auto next = tallies.begin();
    for (const Tour_& tour : player.tours) {
        const TourTally& tally = *next++;
        total.AddCounts(tally);

        body += kRowStart;
        AppendHtmlText(body, tour.name);
        body += kCellAfter30;
        body += dates.ShortDate(tour.date);
        AppendCountsAndAverages(body, tally);
        body += kCellWide;
        const std::optional<double> ranking = TourRanking(tally);
        body += ranking ? FixedTwoDecimals(*ranking) : std::string(kNoValue);
        body += "</td></tr>\n";
    }

    body += kRowStart;
    body += "RAZEM";
    body += kCellAfter30;
    body += kNoValue;
    AppendCountsAndAverages(body, total);
    body += "</td><td bgcolor=\"DDEE99\" width=\"10%\" align=\"center\">&nbsp</td></tr>\n";
    body += "</table>\n";
    return ContentPage(player.name, body);
}

}  // namespace rach::site
