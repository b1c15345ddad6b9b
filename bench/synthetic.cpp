/*
 * Builds players with tournaments and games in memory from a seed, and provides a temporary
 * directory that lasts as long as its object. Players and opponents take their names from one
 * numbering, so an opponent drawn with the number of a generated player bears that player's name.
 * All random values come from a single generator in a fixed order, so the same arguments repeat
 * the same data when built with the same standard library.
 */
#include "synthetic.h"

#include <filesystem>
#include <random>
#include <stdexcept>

#include "base/date_time.h"

namespace rach::bench {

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
// A hex escape takes in every hex digit that follows it, so a letter from a to f right after one
// is itself written as an escape, or the literal is split there.
const char* const kLast[] = {"Kowalski",     "Nowak",       "Wi\x9cniewski",   "W\xf3jcik",
                             "Kowalczyk",    "Kami\xf1ski", "Lewandowski",     "Zieli\xf1ski",
                             "Szyma\xf1ski", "Wo\x9fniak",  "D\xb9\x62rowski", "Koz\xb3owski",
                             "Jankowski",    "Mazur",       "Kwiatkowski",     "Krawczyk",
                             "Piotrowski",   "Grabowski",   "Nowakowski",      "Paw\xb3owski",
                             "Michalski",    "Nowicki",     "Adamczyk",        "Dudek",
                             "Zaj\xb9\x63",  "Wieczorek",   "Jab\xb3o\xf1ski", "Kr\xf3l",
                             "Majewski",     "Olszewski",   "\x8cliwa",        "\xa3uczak"};
// Taken from the tables, so a new entry needs no count changed, but it shifts the names that many
// indexes give.
constexpr std::uint32_t kFirstCount = sizeof kFirst / sizeof kFirst[0];
constexpr std::uint32_t kLastCount = sizeof kLast / sizeof kLast[0];
}  // namespace

// Reads the index as mixed digits, first name fastest, so different indexes give different names.
// With 24 first and 32 last names the pairs run out after 768: 0 is "Adam Kowalski", 24 "Adam
// Nowak", 768 "Adam Kowalski-1".
std::string SyntheticName(std::uint32_t index) {
    std::string name = kFirst[index % kFirstCount];
    name += ' ';
    name += kLast[(index / kFirstCount) % kLastCount];
    const std::uint32_t generation = index / (kFirstCount * kLastCount);
    if (generation > 0) name += "-" + std::to_string(generation);
    return name;
}

Players MakeSyntheticPlayers(int players, int toursPerPlayer, int gamesPerTour, int opponentPool,
                             std::uint32_t seed) {
    std::mt19937 random(seed);
    // Both bounds are inclusive, hence the - 1; opponentPool must be at least 1, or the range is
    // invalid.
    std::uniform_int_distribution<int> opponent(0, opponentPool - 1);
    std::uniform_int_distribution<int> rating(100, 200);
    std::uniform_int_distribution<int> points(150, 550);
    const DateTime firstDay = EncodeDate(2000, 1, 1).value();
    Players result;
    for (int p = 0; p < players; ++p) {
        // This reference holds only until the next player is added, so each player is filled
        // completely first.
        Player_& player = result.emplace_back();
        player.name = SyntheticName(static_cast<std::uint32_t>(p));
        player.directory = "gracz" + std::to_string(p);
        for (int t = 0; t < toursPerPlayer; ++t) {
            Tour_& tour = player.tours.emplace_back();
            tour.name = "Turniej " + std::to_string(t) + " w Krakowie";
            // Dates rise with t, so a player's tournaments are in order, and tournament t has the
            // same date for every player.
            tour.date = firstDay + t * 14;
            tour.rank = rating(random);
            for (int g = 0; g < gamesPerTour; ++g) {
                Game_& game = tour.games.emplace_back();
                game.round = g + 1;
                // Draws are independent, so an opponent can recur within a tournament, and a
                // player whose number lies in the pool can meet their own name. Adding or moving a
                // draw in this loop changes all the data after it.
                game.opponent = SyntheticName(static_cast<std::uint32_t>(opponent(random)));
                game.opponentRank = rating(random);
                game.score = points(random);
                game.opponentScore = points(random);
            }
        }
    }
    return result;
}

TempDirectory::TempDirectory() {
    std::random_device device;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto candidate = base / ("rachowniki-bench-" + std::to_string(device()));
        // Returns false when the directory already exists, and another number is then tried; other
        // failures, such as a missing permission, throw at once.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate.string();
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary directory");
}

TempDirectory::~TempDirectory() {
    // With an error code a failed removal is ignored; an exception leaving a destructor would end
    // the program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace rach::bench
