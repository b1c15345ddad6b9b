/*
 * Turns the games of each tournament into a tally, each tally into a table row, and the sum of the
 * tallies into the closing total row. AppendSummary produces the table for both forms of the page;
 * they differ in the line end passed to it and in how the skeleton is put around it. Callers that
 * bring their own tallies must keep them in step with player.tours.
 */
#include "site/tour_summary.h"

#include <cstdint>
#include <string_view>

#include "base/number_text.h"
#include "base/text.h"
#include "model/walkover.h"
#include "site/html.h"
#include "site/site_writer.h"

namespace rach::site {

namespace {

// This and the next two constants close the previous cell before opening their own, so a row has
// to begin with kRowStart and close its last cell itself.
constexpr std::string_view kCellAfter30 =
    "</td><td bgcolor=\"DDEE99\" width=\"15%\" align=\"center\">";
constexpr std::string_view kCellNarrow =
    "</td><td bgcolor=\"DDEE99\" width=\"5%\" align=\"center\">";
constexpr std::string_view kCellWide =
    "</td><td bgcolor=\"DDEE99\" width=\"10%\" align=\"center\">";
constexpr std::string_view kRowStart = "<tr><td bgcolor=\"DDEE99\" width=\"30%\" align=\"center\">";
// A cell whose divisor is zero: the tournament or the player has no games.
constexpr std::string_view kNoValue = "&nbsp";

// The zero test comes before the division, and both operands are converted first, so 701 points in
// 2 games average 350.5 and not 350.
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
    // Computed from the sums and not from the two averages above: with 1 and 1 over 3 games, 0.33
    // and 0.33 would add up to 0.66, while 2 / 3 rounds to 0.67.
    out += Average(tally.scored + tally.conceded, n);
}

// The text must end in exactly one line feed, because AppendSummary cuts off the last byte to put
// its own line end there.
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

// rankingSum is left out and stays 0 in a total, so TourRanking gives no meaningful value for one.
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

// A win against a rating of 120 and a loss against 100 give (170 + 50) / 2 = 110. The empty result
// keeps a tournament without games apart from a ranking of 0.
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

namespace {

// A row is about 600 bytes and its name; growing a long page step by step costs more.
std::size_t ExpectedSize(const Player_& player) {
    // Only an estimate: escaping can lengthen a name, and then the string simply grows. Two names
    // of 10 bytes give 2048 + 2 * 650 = 3348.
    std::size_t expected = 2048;
    for (const Tour_& tour : player.tours) expected += 640 + tour.name.size();
    return expected;
}

// The page's body into out, its lines ended with lineEnd.
void AppendSummary(std::string& out, const Player_& player, const RegionalDates& dates,
                   const std::vector<TourTally>& tallies, std::string_view lineEnd) {
    out += "<h2>" + PageText("Podsumowanie turniejów") + "</h2>";
    out += "<table border=\"1\" width=\"99%\">";
    out += lineEnd;
    const std::string header = HeaderRow();
    out.append(header, 0, header.size() - 1);  // without its "\n"
    out += lineEnd;

    TourTally total;
    auto next = tallies.begin();
    for (const Tour_& tour : player.tours) {
        // Advances together with the loop and without a bounds check, so tallies needs at least as
        // many entries as player.tours.
        const TourTally& tally = *next++;
        total.AddCounts(tally);

        out += kRowStart;
        // Remembers where the escaped name starts, so that only these bytes are converted below
        // and not the row around them.
        const std::size_t nameAt = out.size();
        AppendHtmlText(out, tour.name);
        // A line feed in a name (a pasted one, never one read from stat.dat) ends its line too.
        if (lineEnd.size() > 1 && tour.name.find('\n') != std::string::npos) {
            // The converted name is a string of its own, finished before out is cut back; the view
            // into out must not be used after that.
            const std::string name = CrLfText(std::string_view(out).substr(nameAt));
            out.resize(nameAt);
            out += name;
        }
        out += kCellAfter30;
        out += dates.ShortDate(tour.date);
        AppendCountsAndAverages(out, tally);
        out += kCellWide;
        const std::optional<double> ranking = TourRanking(tally);
        // The optional is tested for presence, so a ranking of 0 is still printed as a number.
        out += ranking ? FixedTwoDecimals(*ranking) : std::string(kNoValue);
        out += "</td></tr>";
        out += lineEnd;
    }

    out += kRowStart;
    out += "RAZEM";
    out += kCellAfter30;
    out += kNoValue;
    AppendCountsAndAverages(out, total);
    out += "</td><td bgcolor=\"DDEE99\" width=\"10%\" align=\"center\">&nbsp</td></tr>";
    out += lineEnd;
    out += "</table>";
    out += lineEnd;
}

}  // namespace

std::string TourSummaryPage(const Player_& player, const RegionalDates& dates,
                            const std::vector<TourTally>& tallies) {
    std::string body;
    body.reserve(ExpectedSize(player));
    AppendSummary(body, player, dates, tallies, "\n");
    return ContentPage(player.name, body);
}

std::string TourSummaryCrLfPage(const Player_& player, const RegionalDates& dates,
                                const std::vector<TourTally>& tallies) {
    std::string page = CrLfText(ContentPageBegin(player.name));
    // Reserved after the head is in place, so the rows can be appended without repeated copying of
    // a long page.
    page.reserve(page.size() + ExpectedSize(player));
    AppendSummary(page, player, dates, tallies, "\r\n");
    // Head and end are converted separately, because the rows between them already carry CR LF.
    page += CrLfText(kContentPageEnd);
    return page;
}

}  // namespace rach::site
