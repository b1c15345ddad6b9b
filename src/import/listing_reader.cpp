#include "import/listing_reader.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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

// Takes one line after a section's separator (cut at a NUL); false when it ends the section.
// A last line without a line feed never gets here: it is not imported.
bool TakeSectionLine(Layout layout, std::string_view line, std::size_t lineNumber,
                     ListingSection& section) {
    if (EndsSectionBeforeBye(layout, line)) return false;
    if (IsBye(layout, line)) return true;
    if (EndsSectionAfterBye(layout, line)) return false;
    if (auto game = ReadGame(layout, line))
        section.games.push_back(std::move(*game));
    else if (++section.skippedLines <= kSkippedLinesNamed)
        section.skippedLineNumbers.push_back(lineNumber);
    return true;
}

// Reads the game lines after the separator up to the end of the section.
void ReadSectionGames(TextStream& stream, std::size_t& lineNumber, Layout layout,
                      ListingSection& section) {
    for (;;) {
        const std::string_view line = TextBeforeNul(stream.ReadLineView());
        ++lineNumber;
        if (stream.eof()) return;
        if (!TakeSectionLine(layout, line, lineNumber, section)) return;
    }
}

// A section whose game lines are still being read.
struct OpenSection {
    Layout layout;
    ListingSection* section;
};

ListingSection ReadSection(TextStream& stream, std::string_view playerName) {
    ListingSection section;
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

ListingSections ReadSections(TextStream& stream, const NameFilter& wanted) {
    ListingSections sections;
    RecentLines recent;
    // Each name's search for its section reads every line as a possible header until it finds
    // it, game lines of other sections included; so the header scan goes on over every line
    // while the sections found are read, and sections may overlap as they would one by one.
    std::vector<OpenSection> open;
    std::size_t lineNumber = 0;
    while (!stream.eof()) {
        const std::string_view line = stream.ReadLineView();
        ++lineNumber;
        if (stream.eof()) open.clear();  // a last line without a line feed is no game line
        std::erase_if(open, [&](const OpenSection& reading) {
            return !TakeSectionLine(reading.layout, TextBeforeNul(line), lineNumber,
                                    *reading.section);
        });
        const std::optional<Layout> layout = SeparatorLayout(line);
        std::optional<Header> header;
        if (layout) header = ReadHeader(*layout, TextBeforeNul(recent.Oldest()));
        recent.Push(line);
        if (!header || (wanted && !wanted(header->name))) continue;
        const auto [entry, first] = sections.try_emplace(std::move(header->name));
        if (!first) continue;  // only the first section of a name counts
        entry->second.found = true;
        entry->second.rank = header->rank;
        open.push_back({*layout, &entry->second});
    }
    return sections;
}

std::string ReadListingFile(const std::filesystem::path& listing) {
    std::string bytes;
    std::string error;
    switch (ReadWholeFile(listing, bytes, error)) {
        case ReadStatus::ok: break;
        case ReadStatus::notFound: error = ErrnoText(ENOENT); [[fallthrough]];
        case ReadStatus::failed:
            throw FileError("Nie można otworzyć pliku " + PathText(listing) + ": " + error);
    }
    return bytes;
}


[[noreturn]] void CannotRead(const std::filesystem::path& listing, int error) {
    throw FileError("Nie można odczytać pliku " + PathText(listing) + ": " +
                    ErrnoText(error != 0 ? error : EIO));
}

// Runs read over the stream of the listing's Windows-1250 lines. A file that is Windows-1250
// already (most are, and a first byte that is no UTF-8 tells) is read in pieces, like the
// database, never held whole; a UTF-8 one is read whole and converted.
template <typename Read>
auto ReadListingStream(const std::filesystem::path& listing, Read read) {
    constexpr std::size_t kPiece = std::size_t{256} << 10;
    std::FILE* opened = nullptr;
    std::string error;
    switch (OpenRegularFile(listing, opened, error)) {
        case ReadStatus::ok: break;
        case ReadStatus::notFound: error = ErrnoText(ENOENT); [[fallthrough]];
        case ReadStatus::failed:
            throw FileError("Nie można otworzyć pliku " + PathText(listing) + ": " + error);
    }
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(opened, &std::fclose);
    ListingEncodingScan scan;
    std::vector<char> piece(kPiece);
    for (std::size_t got; (got = std::fread(piece.data(), 1, piece.size(), file.get())) > 0;)
        if (!scan.Feed(std::string_view(piece.data(), got))) break;
    if (std::ferror(file.get())) CannotRead(listing, errno);
    const ListingEncodingScan::Encoding encoding = scan.Finish();
    if (encoding == ListingEncodingScan::Encoding::utf8) {
        TextStream stream(ListingToCp1250(ReadListingFile(listing)));
        return read(stream);
    }
    const long start = encoding == ListingEncodingScan::Encoding::cp1250AfterMark ? 3 : 0;
    if (std::fseek(file.get(), start, SEEK_SET) != 0) CannotRead(listing, errno);
    TextStream stream(file.get());
    auto result = read(stream);
    if (stream.readError()) CannotRead(listing, errno);
    return result;
}

}  // namespace

ListingSection ReadListingBytes(std::string bytes, std::string_view playerName) {
    TextStream stream(ListingToCp1250(std::move(bytes)));
    return ReadSection(stream, playerName);
}

ListingSections ReadAllListingBytes(std::string bytes, const NameFilter& wanted) {
    TextStream stream(ListingToCp1250(std::move(bytes)));
    return ReadSections(stream, wanted);
}

ListingSection ReadListing(const std::filesystem::path& listing, std::string_view playerName) {
    return ReadListingStream(listing,
                             [&](TextStream& stream) { return ReadSection(stream, playerName); });
}

ListingSections ReadAllListing(const std::filesystem::path& listing, const NameFilter& wanted) {
    return ReadListingStream(listing,
                             [&](TextStream& stream) { return ReadSections(stream, wanted); });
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
