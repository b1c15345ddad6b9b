/*
 * Adds one tournament from a listing to the players whose names have a section in it, in two
 * steps. PlanClubImport changes no player: it pairs players with sections and gives each pair a
 * status. ApplyClubImport then carries out the add and replace entries. The plan holds pointers to
 * the players and their sections, so the players must stay in place, with their tournaments
 * unchanged, until it has been applied.
 */
#include "import/club_import.h"

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

#include "editing/tour_list.h"

namespace rach::import {

namespace {

// Compares calendar days, so a stored date with a time of day still matches.
bool SameDay(DateTime a, DateTime b) { return DecodeDate(a) == DecodeDate(b); }

Tour_* FindTour(Player_& player, const ClubTour& tour) {
    for (Tour_& existing : player.tours)
        if (existing.name == tour.name && SameDay(existing.date, tour.date)) return &existing;
    return nullptr;
}

}  // namespace

ClubTour MakeClubTour(std::string name, DateTime date) {
    const CivilDate day = DecodeDate(date);
    return ClubTour{std::move(name), EncodeDate(day.year, day.month, day.day).value_or(date)};
}

std::size_t ClubImportPlan::Unreadable() const {
    return static_cast<std::size_t>(std::count_if(
        players.begin(), players.end(),
        [](const PlayerImport& entry) { return entry.status == ClubImportStatus::unreadable; }));
}

std::size_t ClubImportPlan::Changing() const {
    return static_cast<std::size_t>(
        std::count_if(players.begin(), players.end(), [](const PlayerImport& entry) {
            return entry.status == ClubImportStatus::add ||
                   entry.status == ClubImportStatus::replace;
        }));
}

NameFilter PlayerNames(const Players& players) {
    // The filter shares ownership of the set, so it keeps working after this call returns; it
    // holds the names as they are now.
    auto names = std::make_shared<std::set<std::string, std::less<>>>();
    for (const Player_& player : players) names->insert(player.name);
    return [names](std::string_view name) { return names->count(name) > 0; };
}

ClubImportPlan PlanClubImport(Players& players, ListingSections sections, ClubTour tour,
                              bool replace) {
    // The sections move in before the search, so that the pointers taken below refer to the plan's
    // own sections.
    ClubImportPlan plan{std::move(tour), std::move(sections), {}};
    for (Player_& player : players) {
        const ListingSections::Section* section = plan.sections.Find(player.name);
        if (!section) continue;
        PlayerImport entry;
        entry.player = &player;
        entry.section = section;
        entry.games = plan.sections.GameCount(*section);
        entry.skippedLines = plan.sections.SkippedLines(*section);
        entry.unterminatedLine = section->unterminatedLine;
        // A player left at exists is never marked unreadable below, so such a section does not
        // block the import for the others. Otherwise 0 games with 3 skipped lines is unreadable,
        // while 0 with 0 keeps its status.
        if (FindTour(player, plan.tour))
            entry.status = replace ? ClubImportStatus::replace : ClubImportStatus::exists;
        // As with one player's import: a tournament without games would hide that none of its
        // lines could be read.
        if (entry.status != ClubImportStatus::exists && entry.games == 0 && entry.skippedLines > 0)
            entry.status = ClubImportStatus::unreadable;
        plan.players.push_back(std::move(entry));
    }
    return plan;
}

void ApplyClubImport(ClubImportPlan& plan) {
    for (PlayerImport& entry : plan.players) {
        if (entry.status != ClubImportStatus::add && entry.status != ClubImportStatus::replace)
            continue;
        // Each player takes a copy: the games become that player's own.
        ListingSection section = plan.sections.Copy(*entry.section);
        // Read before the section is moved into ApplySection.
        const std::optional<std::int32_t> rating = ListingRating(section);
        if (entry.status == ClubImportStatus::add) {
            Tours single;
            single.push_back(Tour_{plan.tour.name, plan.tour.date, rating.value_or(0), {}});
            ApplySection(single.front(), std::move(section));
            InsertTourByDate(entry.player->tours, single);
        } else {
            // The pointer is not checked: replace was planned only where FindTour had found this
            // tournament.
            Tour_& tour = *FindTour(*entry.player, plan.tour);
            if (rating) tour.rank = *rating;
            ApplySection(tour, std::move(section));
        }
    }
}

}  // namespace rach::import
