// extras/wg-rankingu.html: results against opponents grouped by how much higher or lower they
// were rated than the player at that tournament.

#include <array>
#include <limits>

#include "base/number_text.h"
#include "site/extras/extras.h"
#include "site/extras/extras_html.h"

namespace rach::site {

namespace {

// Bands stand in ascending order and each begins one above the end of the one before, so a
// whole-number difference falls in exactly one. The lookup reads only the upper bound, so a
// changed limit has to be carried into the neighbour's low and into both labels.
struct Band {
    std::int64_t low;   // rating of the opponent minus the player's, inclusive
    std::int64_t high;  // inclusive
    std::string_view label;
};

constexpr std::int64_t kBelow = std::numeric_limits<std::int64_t>::min();
// As the last band's upper bound this ends the band search, which has no index check of its own.
constexpr std::int64_t kAbove = std::numeric_limits<std::int64_t>::max();
// Win and loss move the tournament ranking by 50, so steps of 10 to 25 tell rivals apart.
constexpr std::array<Band, 7> kBands{{
    {kBelow, -50, "-50 i mniej"},
    {-49, -25, "-49 … -25"},
    {-24, -10, "-24 … -10"},
    {-9, 9, "-9 … +9"},
    {10, 24, "+10 … +24"},
    {25, 49, "+25 … +49"},
    {50, kAbove, "+50 i więcej"},
}};

struct Counts {
    std::int64_t wins = 0;
    std::int64_t draws = 0;
    std::int64_t losses = 0;
    std::int64_t games() const { return wins + draws + losses; }
};

}  // namespace

std::string RatingBandsPage(const SectionData& data) {
    std::array<Counts, kBands.size()> counts{};
    std::int64_t unrated = 0, walkovers = 0;
    for (const Tour_* tour : data.tours) {
        for (const Game_& game : tour->games) {
            // Walkovers are taken out first, so one without a ranking counts as a walkover and not
            // as unrated too.
            if (IsWalkover(game)) {
                ++walkovers;
                continue;
            }
            if (!IsRated(tour->rank) || !IsRated(game.opponentRank)) {
                ++unrated;
                continue;
            }
            // Both rankings are widened first, so the subtraction itself is done in 64 bits.
            const std::int64_t difference =
                std::int64_t{game.opponentRank} - std::int64_t{tour->rank};
            // The first band whose upper bound is not below the difference wins. A player at 400
            // against a rival at 412 gives 12, which passes -50, -25, -10 and 9 and stops at 24,
            // index 4.
            std::size_t band = 0;
            while (difference > kBands[band].high) ++band;
            Counts& c = counts[band];
            switch (OutcomeOf(game)) {
                case Outcome::win: ++c.wins; break;
                case Outcome::draw: ++c.draws; break;
                case Outcome::loss: ++c.losses; break;
            }
        }
    }

    std::string body =
        "<p class=\"note\">Różnica: ranking rywala minus ranking zawodnika w tym turnieju; "
        "przedziały co 10 do 25 punktów rankingu. Procent: wygrana 1, remis 1/2. Liczy się tylko "
        "ranking większy od 0.</p>\n";
    body +=
        "<p id=\"left-out\">Pominięte partie: bez rankingu (0 lub mniej u zawodnika lub "
        "rywala) " +
        IntToStr(unrated) + ", walkowery " + IntToStr(walkovers) + ".</p>\n";
    std::string rows;
    std::int64_t counted = 0;
    for (std::size_t i = 0; i < kBands.size(); ++i) {
        const Counts& c = counts[i];
        counted += c.games();
        // The band's index goes along as the cell's key, because the labels as text would not sort
        // from lowest to highest.
        rows += "<tr>" + Cell(EscapeUtf8(kBands[i].label), IntToStr(static_cast<std::int64_t>(i)));
        rows += NumCell(c.games()) + NumCell(c.wins) + NumCell(c.draws) + NumCell(c.losses);
        rows += Cell(PerCentText(c.wins, c.draws, c.games())) + "</tr>\n";
    }
    // With no game counted, seven rows of zeros give way to a table without rows.
    if (counted == 0) rows.clear();
    body += Table(
        {.id = "bands",
         .name = "wyniki według różnicy rankingów",
         .head = HeaderRow({"różnica rankingów", "partie", "wygrane", "remisy", "przegrane", "%"}),
         .rows = rows});
    return ExtrasPage(*data.player, "wg-rankingu.html", "Według rankingu rywala", body);
}

}  // namespace rach::site
