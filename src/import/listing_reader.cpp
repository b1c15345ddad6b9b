#include "import/listing_reader.h"

#include <array>
#include <cerrno>
#include <string>
#include <utility>

#include "base/text.h"
#include "base/text_stream.h"
#include "editing/game_input.h"
#include "import/listing_encoding.h"
#include "import/listing_lines.h"
#include "platform/file_io.h"
#include "platform/path_text.h"

namespace rach::import {

namespace {

// A NUL byte ends a line's text, as it ends a C string: what follows it is not read. The scan
// for separators needs no cut, since a NUL among the first 55 bytes already makes no separator.
std::string_view TextBeforeNul(std::string_view line) {
    return TrimView(line.substr(0, line.find('\0')));
}

// The three lines read before the current one; a section's header is the oldest of them.
// Copies, since a line read from the stream lasts only until the next read; the buffers are
// reused, so a long scan does not allocate.
class RecentLines {
public:
    void Push(std::string_view line) {
        lines_[next_].assign(line);
        next_ = (next_ + 1) % lines_.size();
    }
    const std::string& Oldest() const { return lines_[next_]; }

private:
    std::array<std::string, 3> lines_;  // empty before the file's first lines
    std::size_t next_ = 0;
};

// Reads the game lines after the separator up to the end of the section.
void ReadSectionGames(TextStream& stream, std::size_t& lineNumber, Layout layout,
                      ListingSection& section) {
    for (;;) {
        const std::string_view line = TextBeforeNul(stream.ReadLineView());
        ++lineNumber;
        // A last line without a line feed is not imported.
        if (stream.eof()) return;
        if (EndsSectionBeforeBye(layout, line)) return;
        if (IsBye(layout, line)) continue;
        if (EndsSectionAfterBye(layout, line)) return;
        if (auto game = ReadGame(layout, line))
            section.games.push_back(std::move(*game));
        else if (++section.skippedLines <= kSkippedLinesNamed)
            section.skippedLineNumbers.push_back(lineNumber);
    }
}

}  // namespace

ListingSection ReadListingBytes(std::string bytes, std::string_view playerName) {
    ListingSection section;
    TextStream stream(ListingToCp1250(std::move(bytes)));
    RecentLines recent;
    std::size_t lineNumber = 0;
    while (!stream.eof()) {
        const std::string_view line = stream.ReadLineView();
        ++lineNumber;
        const std::optional<Layout> layout = SeparatorLayout(line);
        std::optional<Header> header;
        if (layout) header = ReadHeader(*layout, TextBeforeNul(recent.Oldest()));
        recent.Push(line);
        if (!header || header->name != playerName) continue;
        section.found = true;
        section.rank = header->rank;
        ReadSectionGames(stream, lineNumber, *layout, section);
        break;  // only the first section of the player counts
    }
    return section;
}

ListingSection ReadListing(const std::filesystem::path& listing, std::string_view playerName) {
    std::string bytes;
    std::string error;
    switch (ReadWholeFile(listing, bytes, error)) {
        case ReadStatus::ok: break;
        case ReadStatus::notFound: error = ErrnoText(ENOENT); [[fallthrough]];
        case ReadStatus::failed:
            throw FileError("Nie można otworzyć pliku " + PathText(listing) + ": " + error);
    }
    return ReadListingBytes(std::move(bytes), playerName);
}

std::optional<std::int32_t> ListingRating(const ListingSection& section) {
    if (!section.found) return std::nullopt;
    const auto rank = ReadPlayerRank(IntToStr(section.rank));
    if (const std::int32_t* accepted = std::get_if<std::int32_t>(&rank)) return *accepted;
    return std::nullopt;
}

void ApplySection(Tour_& tour, ListingSection&& section) {
    if (!section.found) return;
    tour.games = std::move(section.games);
}

}  // namespace rach::import
