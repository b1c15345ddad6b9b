/*
 * Builds made-up players with tournaments and games from two name tables and a seeded random
 * generator. SyntheticName turns a number into a name and serves players and opponents alike, so
 * an opponent can bear the name of a player. MakePlayers fills the records player by player,
 * drawing ratings and scores as it goes, while names and dates of tournaments follow from the
 * counters alone.
 */
#include "support/players.h"

#include <random>

#include "base/date_time.h"

namespace rach::testing {

namespace {
// Windows-1250 bytes: Polish letters included on purpose, they take the slow paths.
const char* const kFirst[] = {"Adam",
                              "Bo\xbf"
                              "ena",
                              "Cezary",
                              "Dorota",
                              "El\xbf"
                              "bieta",
                              "Franciszek",
                              "Gra\xbfyna",
                              "Henryk",
                              "Iwona",
                              "Jerzy",
                              "Krzysztof",
                              "\xa3ucja",
                              "Ma\xb3gorzata",
                              "Norbert",
                              "Ola",
                              "Pawe\xb3",
                              "Rafa\xb3",
                              "\x8cwiatos\xb3\x61w",
                              "Tomasz",
                              "Urszula",
                              "Wies\xb3\x61w",
                              "Zbigniew",
                              "\xaf"
                              "aneta",
                              "Jan"};
// A hex escape swallows every hex digit after it, so a letter from a to f that follows one needs
// care: here it is written as an escape too, as \x62 for b, and the table above also splits the
// literal in two.
const char* const kLast[] = {"Kowalski",     "Nowak",       "Wi\x9cniewski",   "W\xf3jcik",
                             "Kowalczyk",    "Kami\xf1ski", "Lewandowski",     "Zieli\xf1ski",
                             "Szyma\xf1ski", "Wo\x9fniak",  "D\xb9\x62rowski", "Koz\xb3owski",
                             "Jankowski",    "Mazur",       "Kwiatkowski",     "Krawczyk",
                             "Piotrowski",   "Grabowski",   "Nowakowski",      "Paw\xb3owski",
                             "Michalski",    "Nowicki",     "Adamczyk",        "Dudek",
                             "Zaj\xb9\x63",  "Wieczorek",   "Jab\xb3o\xf1ski", "Kr\xf3l",
                             "Majewski",     "Olszewski",   "\x8cliwa",        "\xa3uczak"};
// Taken from the tables, so adding a name needs no other change here, but it shifts which name
// most numbers get.
constexpr std::uint32_t kFirstCount = sizeof kFirst / sizeof kFirst[0];
constexpr std::uint32_t kLastCount = sizeof kLast / sizeof kLast[0];
}  // namespace

// The number is read like digits: first name fastest, then last name, then a suffix once all 24 ×
// 32 = 768 pairs are used up. Index 32 is 8 and 1, Iwona Nowak; index 800 gives the same pair in
// round 1, so Iwona Nowak-1.
std::string SyntheticName(std::uint32_t index) {
    std::string name = kFirst[index % kFirstCount];
    name += ' ';
    name += kLast[(index / kFirstCount) % kLastCount];
    const std::uint32_t generation = index / (kFirstCount * kLastCount);
    if (generation > 0) name += "-" + std::to_string(generation);
    return name;
}

Players MakePlayers(const PlayersShape& shape) {
    // The sequence of draws is part of the result: adding, dropping or reordering one changes
    // everything drawn after it for the same seed.
    std::mt19937 random(shape.seed);
    // Both bounds are included, so the pool must hold at least one name.
    std::uniform_int_distribution<int> opponent(0, shape.opponentPool - 1);
    std::uniform_int_distribution<int> rating(100, 200);
    std::uniform_int_distribution<int> points(150, 550);
    const DateTime firstDay = EncodeDate(2000, 1, 1).value();
    // Distinct tournaments: each player's days in order, 28 players' shifts apart (with 50
    // tournaments a player, 1,400 days).
    constexpr int kDayShifts = 28;
    Players result;
    // The big player, if asked for, comes last, at index shape.players, and leaves the records of
    // the others as they are.
    const int players = shape.players + (shape.bigPlayerTours > 0 ? 1 : 0);
    int tourNumber = 0;
    for (int p = 0; p < players; ++p) {
        const bool big = p == shape.players;
        Player_& player = result.emplace_back();
        player.name = SyntheticName(static_cast<std::uint32_t>(p));
        player.directory = "gracz" + std::to_string(p);
        // tourNumber runs on across players, while t starts again for each; that is what makes the
        // tournament names below distinct or shared.
        for (int t = 0; t < (big ? shape.bigPlayerTours : shape.toursPerPlayer);
             ++t, ++tourNumber) {
            Tour_& tour = player.tours.emplace_back();
            const bool distinct = shape.distinctTours || big;
            tour.name = "Turniej " + std::to_string(distinct ? tourNumber : t) + " w Krakowie";
            // Days after the first day. The big player has one tournament a day. With distinct
            // tournaments player 30 has shift 30 % 28 = 2, so tournament 2 falls on day 2 + 2 × 28
            // = 58, and player 2 shares those days. Otherwise all players meet every 14 days, with
            // tournament 2 on day 28.
            tour.date = firstDay + (big                   ? t
                                    : shape.distinctTours ? p % kDayShifts + t * kDayShifts
                                                          : t * 14);
            tour.rank = rating(random);
            for (int g = 0; g < shape.gamesPerTour; ++g) {
                Game_& game = tour.games.emplace_back();
                game.round = g + 1;
                game.opponent = SyntheticName(static_cast<std::uint32_t>(opponent(random)));
                game.opponentRank = rating(random);
                game.score = points(random);
                game.opponentScore = points(random);
            }
        }
    }
    return result;
}

}  // namespace rach::testing
