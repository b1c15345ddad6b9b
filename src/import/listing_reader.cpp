#include "import/listing_reader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/number_text.h"
#include "base/text.h"
#include "base/text_stream.h"
#include "editing/game_input.h"
#include "import/listing_encoding.h"
#include "import/listing_lines.h"
#include "platform/file_io.h"
#include "platform/path_text.h"
#include "platform/positional_read.h"

namespace rach::import {

namespace {

// The three lines read before the current one; a section's header is the oldest of them.
// Their bytes stay in the stream, which is told to keep them, so no line is copied.
class RecentLines {
public:
    explicit RecentLines(TextStream& stream) : stream_(stream) {
        for (Line& line : lines_) line.position = stream_.position();
        stream_.KeepFrom(stream_.position());
    }
    ~RecentLines() { stream_.KeepNothing(); }
    RecentLines(const RecentLines&) = delete;
    RecentLines& operator=(const RecentLines&) = delete;
    // line: the view the stream's last read gave.
    void Push(std::string_view line) {
        lines_[next_] = {stream_.PositionOf(line), line.size()};
        if (++next_ == lines_.size()) next_ = 0;
        stream_.KeepFrom(lines_[next_].position);
    }
    std::string_view Oldest() const {
        return stream_.Held(lines_[next_].position, lines_[next_].size);
    }

private:
    struct Line {
        std::size_t position = 0;
        std::size_t size = 0;
    };
    TextStream& stream_;
    std::array<Line, 3> lines_;  // empty before the stream's first lines
    std::size_t next_ = 0;
};

// What one line after a section's separator (cut at a NUL) is to the section.
enum class SectionLine { end, bye, game, skipped };

SectionLine ReadSectionLine(Layout layout, std::string_view line, std::optional<Game_>& game) {
    if (EndsSectionBeforeBye(layout, line)) return SectionLine::end;
    if (IsBye(layout, line)) return SectionLine::bye;
    if (EndsSectionAfterBye(layout, line)) return SectionLine::end;
    game = ReadGame(layout, line);
    return game ? SectionLine::game : SectionLine::skipped;
}

// Takes one line after a section's separator; false when it ends the section.
// A last line without a line feed never gets here: it is not imported.
bool TakeSectionLine(Layout layout, std::string_view line, std::size_t lineNumber,
                     ListingSection& section) {
    std::optional<Game_> game;
    switch (ReadSectionLine(layout, line, game)) {
        case SectionLine::end: return false;
        case SectionLine::bye: break;
        case SectionLine::game: section.games.push_back(std::move(*game)); break;
        case SectionLine::skipped:
            if (++section.skippedLines <= kSkippedLinesNamed)
                section.skippedLineNumbers.push_back(lineNumber);
    }
    return true;
}

// Whether the file's last line, without a line end, would have been a line of the section had
// it one: the section runs into the end of the file.
bool CutSectionLine(Layout layout, std::string_view line) {
    std::optional<Game_> game;
    const SectionLine kind = ReadSectionLine(layout, line, game);
    return kind == SectionLine::game || kind == SectionLine::skipped;
}

// Reads the game lines after the separator up to the end of the section.
void ReadSectionGames(TextStream& stream, std::size_t& lineNumber, Layout layout,
                      ListingSection& section) {
    for (;;) {
        const std::string_view line = TextBeforeNul(stream.ReadLongLineView());
        ++lineNumber;
        if (stream.eof()) {
            if (!line.empty() && CutSectionLine(layout, line)) {
                section.unterminatedLine = lineNumber;
                if (++section.skippedLines <= kSkippedLinesNamed)
                    section.skippedLineNumbers.push_back(lineNumber);
            }
            return;
        }
        if (!TakeSectionLine(layout, line, lineNumber, section)) return;
    }
}

constexpr Layout kLayouts[] = {Layout::dashLine, Layout::columnRule};

std::size_t LayoutIndex(Layout layout) { return layout == Layout::dashLine ? 0 : 1; }

// Reads up to the separator of the first section of the player: its layout, its header's
// rating in rank; nothing at the end of the listing.
std::optional<Layout> FindSection(TextStream& stream, std::size_t& lineNumber,
                                  std::string_view playerName, std::int32_t& rank) {
    RecentLines recent(stream);
    while (!stream.eof()) {
        const std::string_view line = stream.ReadLongLineView();
        ++lineNumber;
        const std::optional<Layout> layout = SeparatorLayout(line);
        if (layout) {
            if (const std::optional<std::int32_t> headerRank =
                    HeaderRankOf(*layout, TextBeforeNul(recent.Oldest()), playerName)) {
                rank = *headerRank;
                return layout;
            }
        }
        recent.Push(line);
    }
    return std::nullopt;
}

ListingSection ReadSection(TextStream& stream, std::string_view playerName) {
    ListingSection section;
    std::size_t lineNumber = 0;
    const std::optional<Layout> layout = FindSection(stream, lineNumber, playerName, section.rank);
    if (!layout) return section;
    section.found = true;  // only the first section of the player counts
    ReadSectionGames(stream, lineNumber, *layout, section);
    return section;
}

}  // namespace

ListingSection ReadListingBytes(std::string bytes, std::string_view playerName) {
    TextStream stream(ListingToCp1250(std::move(bytes)));
    return ReadSection(stream, playerName);
}

const ListingSections::Section* ListingSections::Find(std::string_view name) const {
    const auto found = names_.find(name);
    return found == names_.end() ? nullptr : &found->second;
}

ListingSection ListingSections::Copy(const Section& section) const {
    const LayoutLines& lines = lines_[section.layout];
    ListingSection copy;
    copy.found = true;
    copy.rank = section.rank;
    copy.games.assign(lines.games.begin() + static_cast<std::ptrdiff_t>(section.firstGame),
                      lines.games.begin() + static_cast<std::ptrdiff_t>(section.endGame));
    copy.skippedLines = SkippedLines(section);
    copy.unterminatedLine = section.unterminatedLine;
    const auto firstSkipped =
        lines.skippedLineNumbers.begin() + static_cast<std::ptrdiff_t>(section.firstSkipped);
    copy.skippedLineNumbers.assign(
        firstSkipped, firstSkipped + static_cast<std::ptrdiff_t>(
                                         std::min(copy.skippedLines, kSkippedLinesNamed)));
    return copy;
}

std::size_t ListingSections::GamesHeld() const {
    return lines_[0].games.size() + lines_[1].games.size();
}

ListingSections ReadAllListingBytes(std::string bytes, const NameFilter& wanted) {
    TextStream stream(ListingToCp1250(std::move(bytes)));
    return ReadAllListingStream(stream, wanted);
}

ListingSections ReadAllListingStream(TextStream& stream, const NameFilter& wanted) {
    ListingSections sections;
    RecentLines recent(stream);
    // Each name's search for its section reads every line as a possible header until it finds
    // it, game lines of other sections included; so the header scan goes on over every line
    // while the sections found are read, and sections may overlap as they would one by one.
    std::array<std::vector<ListingSections::Section*>, 2> open;  // by layout
    const auto close = [&sections](std::vector<ListingSections::Section*>& reading,
                                   std::size_t layout) {
        for (ListingSections::Section* section : reading) {
            section->endGame = sections.lines_[layout].games.size();
            section->endSkipped = sections.lines_[layout].skippedLineNumbers.size();
        }
        reading.clear();
    };
    std::size_t lineNumber = 0;
    while (!stream.eof()) {
        const std::string_view line = stream.ReadLongLineView();
        ++lineNumber;
        for (const Layout layout : kLayouts) {
            const std::size_t index = LayoutIndex(layout);
            if (open[index].empty()) continue;
            ListingSections::LayoutLines& taken = sections.lines_[index];
            // A last line without a line feed is no game line, but it is counted and named.
            if (stream.eof() && !TextBeforeNul(line).empty() &&
                CutSectionLine(layout, TextBeforeNul(line))) {
                taken.skippedLineNumbers.push_back(lineNumber);
                for (ListingSections::Section* section : open[index])
                    section->unterminatedLine = lineNumber;
            }
            std::optional<Game_> game;
            const SectionLine kind = stream.eof()
                                         ? SectionLine::end
                                         : ReadSectionLine(layout, TextBeforeNul(line), game);
            if (kind == SectionLine::end) close(open[index], index);
            if (kind == SectionLine::game) taken.games.push_back(std::move(*game));
            if (kind == SectionLine::skipped) taken.skippedLineNumbers.push_back(lineNumber);
        }
        const std::optional<Layout> layout = SeparatorLayout(line);
        std::optional<Header> header;
        if (layout) header = ReadHeader(*layout, TextBeforeNul(recent.Oldest()));
        recent.Push(line);
        if (!header || (wanted && !wanted(header->name))) continue;
        const auto [entry, first] = sections.names_.try_emplace(std::move(header->name));
        if (!first) continue;  // only the first section of a name counts
        const std::size_t index = LayoutIndex(*layout);
        ListingSections::Section& section = entry->second;
        section.rank = header->rank;
        section.layout = index;
        section.firstGame = section.endGame = sections.lines_[index].games.size();
        section.firstSkipped = section.endSkipped =
            sections.lines_[index].skippedLineNumbers.size();
        open[index].push_back(&section);
    }
    for (std::size_t index = 0; index < open.size(); ++index) close(open[index], index);
    return sections;
}

namespace {

// A listing that could not be opened is refused naming it: a missing one too.
void RefuseUnlessOpened(ReadStatus status, const std::filesystem::path& listing,
                        std::string error) {
    switch (status) {
        case ReadStatus::ok: return;
        case ReadStatus::notFound: error = ErrnoText(ENOENT); [[fallthrough]];
        case ReadStatus::failed:
            throw FileError("Nie można otworzyć pliku " + PathText(listing) + ": " + error);
    }
}

std::string ReadListingFile(const std::filesystem::path& listing) {
    std::string bytes;
    std::string error;
    const ReadStatus status = ReadWholeFile(listing, bytes, error);
    RefuseUnlessOpened(status, listing, std::move(error));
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
    const ReadStatus status = OpenRegularFile(listing, opened, error);
    RefuseUnlessOpened(status, listing, std::move(error));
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

ListingSection ReadListing(const std::filesystem::path& listing, std::string_view playerName) {
    return ReadListingInParts(listing, playerName, {});
}

ListingSection ReadListingInParts(const std::filesystem::path& listing, std::string_view playerName,
                                  const ListingParts& parts) {
    std::FILE* opened = nullptr;
    std::string error;
    RefuseUnlessOpened(OpenRegularFile(listing, opened, error), listing, std::move(error));
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(opened, &std::fclose);
    std::uint64_t size = 0;
    int failure = 0;
    if (!FileSizeOf(file.get(), size, failure)) CannotRead(listing, failure);
    // Only the section's own lines are read in order, from its separator on.
    const PartsSearch search =
        SearchInParts(file.get(), size, playerName, parts.partBytes == 0 ? PartsFor(size) : parts);
    if (search.readError != 0) CannotRead(listing, search.readError);
    if (search.encoding == ListingEncodingScan::Encoding::utf8) {
        TextStream stream(ListingToCp1250(ReadListingFile(listing)));
        return ReadSection(stream, playerName);
    }
    ListingSection section;
    if (!search.section) return section;
    if (!SeekTo(file.get(), search.section->offset, failure)) CannotRead(listing, failure);
    TextStream stream(file.get());
    section.found = true;
    section.rank = search.section->rank;
    stream.ReadLongLineView();  // the separator
    std::size_t lineNumber = search.section->lineNumber;
    ReadSectionGames(stream, lineNumber, search.section->layout, section);
    if (stream.readError()) CannotRead(listing, errno);
    return section;
}

ListingSections ReadAllListing(const std::filesystem::path& listing, const NameFilter& wanted) {
    return ReadListingStream(
        listing, [&](TextStream& stream) { return ReadAllListingStream(stream, wanted); });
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
