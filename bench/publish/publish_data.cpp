// publish_data DIR [--one-more]: stat.dat of one player with about 3,000 opponents (a site of
// about 3,019 pages) in DIR; with --one-more the same player after one tournament more.

#include <cstring>
#include <filesystem>
#include <iostream>

#include "model/database.h"
#include "support/file_bytes.h"
#include "support/players.h"
#include "support/test_dates.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: publish_data DIR [--one-more]\n";
        return 2;
    }
    rach::testing::PlayersShape shape;
    shape.players = 1;
    shape.toursPerPlayer = 400;
    shape.gamesPerTour = 50;
    shape.opponentPool = 3000;
    rach::Players players = rach::testing::MakePlayers(shape);
    if (argc > 2 && std::strcmp(argv[2], "--one-more") == 0) {
        rach::Tour_ tour = players.front().tours.back();
        tour.name = "Turniej dodany";
        tour.date += 14;
        players.front().tours.push_back(tour);
    }
    rach::testing::WriteBytes(std::filesystem::path(argv[1]) / "stat.dat",
                              rach::FormatDatabase(players, rach::testing::PolishTestDates()));
    return 0;
}
