#pragma once
// Reads one player's games from a tournament listing (a plain text file of results, one section
// per player). The core of the game import; no user interface here.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.h"

namespace rach::import {

struct ListingSection {
    bool found = false;                           // the player's section was found
    std::int32_t rank = 0;                        // the player's rating from its header (rounded)
    Games games;                                  // in file order
    std::size_t skippedLines = 0;                 // malformed lines skipped
    std::vector<std::size_t> skippedLineNumbers;  // the first few of them, counted from 1
};

// How many skipped line numbers a section keeps.
inline constexpr std::size_t kSkippedLinesNamed = 5;

// Throws FileError (UTF-8 message naming path and reason) when the listing cannot be opened or
// read.
ListingSection ReadListing(const std::filesystem::path& listing, std::string_view playerName);
// The bytes may be Windows-1250 or UTF-8 (see ListingToCp1250).
ListingSection ReadListingBytes(std::string bytes, std::string_view playerName);

// The first section of every name the listing's headers give, keyed by that name: for each
// name exactly what ReadListing finds for it, from one reading of the file. Only the names
// wanted are read (all without a filter): sections may overlap, so a file made for it could
// otherwise hold far more games in its sections than it has lines.
using ListingSections = std::map<std::string, ListingSection, std::less<>>;
using NameFilter = std::function<bool(std::string_view name)>;
ListingSections ReadAllListing(const std::filesystem::path& listing, const NameFilter& wanted = {});
ListingSections ReadAllListingBytes(std::string bytes, const NameFilter& wanted = {});

// The rating a tournament takes from the section: the header's, when the section was found and
// the rating box of the game panel accepts it (an integer of 0 or more); otherwise nothing, and
// the tournament keeps its own.
std::optional<std::int32_t> ListingRating(const ListingSection& section);

// Replaces tour's games by the section's; nothing when !section.found.
void ApplySection(Tour_& tour, ListingSection&& section);

}  // namespace rach::import
