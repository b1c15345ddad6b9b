#pragma once
// Reads one player's games from a tournament listing (a plain text file of results, one section
// per player). The core of the game import; no user interface here.

#include <array>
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

#include "import/listing_parts.h"
#include "model/records.h"

namespace rach {
class TextStream;
}

namespace rach::import {

struct ListingSection {
    bool found = false;                           // the player's section was found
    std::int32_t rank = 0;                        // the player's rating from its header (rounded)
    Games games;                                  // in file order
    std::size_t skippedLines = 0;                 // malformed lines skipped
    std::vector<std::size_t> skippedLineNumbers;  // the first few of them, counted from 1
    // The section's last line, when it is the file's last and has no line end: not read (a
    // cut file must not import a cut score) but counted among the skipped ones; 0: none.
    std::size_t unterminatedLine = 0;
};

// How many skipped line numbers a section keeps.
inline constexpr std::size_t kSkippedLinesNamed = 5;

// Throws FileError (UTF-8 message naming path and reason) when the listing cannot be opened or
// read.
ListingSection ReadListing(const std::filesystem::path& listing, std::string_view playerName);
// The same with the file cut into parts as given, whatever its size (ReadListing cuts it by
// its size and the cores).
ListingSection ReadListingInParts(const std::filesystem::path& listing, std::string_view playerName,
                                  const ListingParts& parts);
// The bytes may be Windows-1250 or UTF-8 (see ListingToCp1250).
ListingSection ReadListingBytes(std::string bytes, std::string_view playerName);

// The first section of every name the listing's headers give, from one reading of the file:
// for each name exactly what ReadListing finds for it. Sections may overlap (a section's game
// lines may hold the next one's header), and the sections open at a line all take it alike when
// they have one layout; so each line's game is kept once for each layout, and a section is a
// run of those. What is held grows with the listing's lines, not with its sections times them.
class ListingSections {
public:
    struct Section {
        std::int32_t rank = 0;  // from its header (rounded)
        std::size_t layout = 0;
        std::size_t firstGame = 0, endGame = 0;        // in its layout's games
        std::size_t firstSkipped = 0, endSkipped = 0;  // in its layout's skipped lines
        std::size_t unterminatedLine = 0;              // as ListingSection's
    };
    using Names = std::map<std::string, Section, std::less<>>;

    ListingSections() = default;
    // Sections refer into the held lines: moved, never copied.
    ListingSections(ListingSections&&) = default;
    ListingSections& operator=(ListingSections&&) = default;
    ListingSections(const ListingSections&) = delete;
    ListingSections& operator=(const ListingSections&) = delete;

    const Section* Find(std::string_view name) const;
    std::size_t size() const { return names_.size(); }
    Names::const_iterator begin() const { return names_.begin(); }
    Names::const_iterator end() const { return names_.end(); }

    std::size_t GameCount(const Section& section) const {
        return section.endGame - section.firstGame;
    }
    std::size_t SkippedLines(const Section& section) const {
        return section.endSkipped - section.firstSkipped;
    }
    // The section as ReadListing gives it, its games copied.
    ListingSection Copy(const Section& section) const;
    // The games held for all the sections together.
    std::size_t GamesHeld() const;

private:
    friend ListingSections ReadAllListingStream(
        TextStream& cp1250, const std::function<bool(std::string_view)>& wanted);
    // The lines taken by the sections of one layout.
    struct LayoutLines {
        std::vector<Game_> games;
        std::vector<std::size_t> skippedLineNumbers;
    };

    Names names_;
    std::array<LayoutLines, 2> lines_;
};
using NameFilter = std::function<bool(std::string_view name)>;
ListingSections ReadAllListing(const std::filesystem::path& listing, const NameFilter& wanted = {});
ListingSections ReadAllListingBytes(std::string bytes, const NameFilter& wanted = {});
// The same from a stream of the listing's lines, already in Windows-1250.
ListingSections ReadAllListingStream(TextStream& cp1250, const NameFilter& wanted = {});

// The rating a tournament takes from the section: the header's, when the section was found and
// the rating box of the game panel accepts it (an integer of 0 or more); otherwise nothing, and
// the tournament keeps its own.
std::optional<std::int32_t> ListingRating(const ListingSection& section);

// Replaces tour's games by the section's; nothing when !section.found.
void ApplySection(Tour_& tour, ListingSection&& section);

}  // namespace rach::import
