#include "import/listing_parts.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "base/line_ends.h"
#include "base/text.h"
#include "base/worker_pool.h"
#include "platform/positional_read.h"
#include "platform/usable_cores.h"

namespace rach::import {

namespace {

constexpr std::size_t kPiece = std::size_t{256} << 10;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kNoPart = std::numeric_limits<std::size_t>::max();
constexpr std::uint64_t kPartsPerThread = 4;
constexpr std::uint64_t kLeastPartBytes = std::uint64_t{1} << 20;

// A separator found in a part, by the first byte above 32 of its line (or a blank before it).
struct Separator {
    std::uint64_t offset = 0;
    std::size_t lineFeedsBefore = 0;  // in the part, before offset
    Layout layout = Layout::dashLine;
    std::int32_t rank = 0;
};

// What one part found. A part holds the lines its line feeds begin, the first part's text's
// first line aside (a separator there has an empty header).
struct PartFinding {
    std::size_t lineFeeds = 0;  // all of them, unless it found the section
    // Separators whose header lies in a part before it.
    std::vector<Separator> headerAbove;
    std::optional<Separator> section;  // its first separator below a header of the player
    ListingEncodingScan::Facts encoding;
    int readError = 0;
};

// Reads [offset, offset + size) whole into out; false with error set when a read fails.
bool ReadSpan(std::FILE* file, std::uint64_t offset, std::size_t size, std::string& out,
              int& error) {
    out.resize(size);
    const std::ptrdiff_t got = ReadAt(file, offset, out.data(), size, error);
    if (got < 0) return false;
    out.resize(static_cast<std::size_t>(got));
    return true;
}

// The layout whose separator the line is that has only blanks between offset and its first
// byte above 32, read from the file: for a line whose first bytes run past the piece at hand.
std::optional<Layout> SeparatorAt(std::FILE* file, std::uint64_t offset, int& error) {
    std::string head;
    std::array<char, 256> window;
    bool blanks = true;
    while (head.size() < kColumnRule.size()) {
        const std::ptrdiff_t got = ReadAt(file, offset, window.data(), window.size(), error);
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        for (std::ptrdiff_t i = 0; i < got && head.size() < kColumnRule.size(); ++i) {
            const char c = window[static_cast<std::size_t>(i)];
            if (c == '\n') return SeparatorLayout(head);
            if (blanks && IsSpaceOrControl(c)) continue;
            blanks = false;
            head += c;
        }
        offset += static_cast<std::uint64_t>(got);
    }
    return SeparatorLayout(head);
}

// Bytes of the file at hand in memory.
struct Piece {
    std::uint64_t at = 0;  // its first byte's offset in the file
    const char* bytes = nullptr;
    std::size_t size = 0;
};

// Where the header of the separator line holding offset is: three lines above it.
struct HeaderPlace {
    // none: the separator is among the text's first three lines, its header empty; above: the
    // header lies before the limit searched to.
    enum Kind { line, none, above } kind = none;
    std::uint64_t begin = 0, end = 0;
};

// Searches back from offset, in [limit, offset), for the line feeds that end the three lines
// above the separator's and the one above them; the piece first, then the file. limit is the
// text's start, or a part's first byte (lines before it are another part's).
HeaderPlace HeaderAbove(std::FILE* file, std::uint64_t offset, std::uint64_t limit,
                        bool limitIsTextStart, const Piece& piece, int& error) {
    std::array<std::uint64_t, 4> feeds{};
    std::size_t found = 0;
    std::uint64_t end = offset;
    // Searches [from, end) of bytes whose first byte is the file's at base.
    const auto searchBack = [&](const char* bytes, std::uint64_t base, std::uint64_t from) {
        std::array<std::size_t, 4> at{};
        const std::size_t more =
            LastLineFeeds(bytes + (from - base), static_cast<std::size_t>(end - from), at.data(),
                          feeds.size() - found);
        for (std::size_t i = 0; i < more; ++i) feeds[found++] = from + at[i];
        end = found == feeds.size() ? feeds.back() : from;
    };
    if (offset > piece.at && offset <= piece.at + piece.size)
        searchBack(piece.bytes, piece.at, std::max(limit, piece.at));
    std::string window;
    while (found < feeds.size() && end > limit) {
        const std::uint64_t from = end - std::min<std::uint64_t>(end - limit, 4096);
        if (!ReadSpan(file, from, static_cast<std::size_t>(end - from), window, error) ||
            window.size() != end - from)
            return {};
        searchBack(window.data(), from, from);
    }
    if (found == 4) return {HeaderPlace::line, feeds[3] + 1, feeds[2]};
    if (!limitIsTextStart) return {HeaderPlace::above};
    if (found == 3) return {HeaderPlace::line, limit, feeds[2]};
    return {};
}

class PartSearch {
public:
    PartSearch(std::FILE* file, std::uint64_t size, std::uint64_t textStart,
               std::string_view playerName)
        : file_(file), size_(size), textStart_(textStart), playerName_(playerName) {}

    // Searches [from, to) of the file as part index; room is the worker's own.
    void Search(std::size_t index, std::uint64_t from, std::uint64_t to, std::vector<char>& room,
                std::vector<LineHead>& heads, PartFinding& found);

    // The rating when the header at place names the player.
    std::optional<std::int32_t> HeaderRank(Layout layout, const HeaderPlace& place,
                                           const Piece& piece, int& error) const;

    std::uint64_t textStart() const { return textStart_; }

    std::atomic<std::size_t> firstFound{kNoPart};  // the lowest part that found the section
    std::atomic<bool> notUtf8{false};              // some part holds bytes that are no UTF-8

private:
    // Takes the separator line of a head at offset; false once it is the part's section.
    bool TakeSeparator(std::size_t index, std::uint64_t from, std::uint64_t offset,
                       std::size_t lineFeedsBefore, Layout layout, const Piece& piece,
                       PartFinding& found);
    // Feeds the bytes after the part up to the first line feed to the part's encoding scan.
    void ScanOnToLineEnd(std::uint64_t to, std::vector<char>& room, ListingEncodingScan& scan,
                         PartFinding& found);

    std::FILE* file_;
    std::uint64_t size_;
    std::uint64_t textStart_;  // after a byte-order mark
    std::string_view playerName_;
};

std::optional<std::int32_t> PartSearch::HeaderRank(Layout layout, const HeaderPlace& place,
                                                   const Piece& piece, int& error) const {
    if (place.kind != HeaderPlace::line) return std::nullopt;
    std::string_view line;
    std::string read;
    if (place.begin >= piece.at && place.end <= piece.at + piece.size) {
        line = std::string_view(piece.bytes + (place.begin - piece.at), place.end - place.begin);
    } else {  // above the piece: rare, and short
        if (!ReadSpan(file_, place.begin, place.end - place.begin, read, error))
            return std::nullopt;
        line = read;
    }
    if (!HeaderMayName(layout, line, playerName_)) return std::nullopt;
    return HeaderRankOf(layout, TextBeforeNul(TrimView(line)), playerName_);
}

bool PartSearch::TakeSeparator(std::size_t index, std::uint64_t from, std::uint64_t offset,
                               std::size_t lineFeedsBefore, Layout layout, const Piece& piece,
                               PartFinding& found) {
    const std::uint64_t limit = index == 0 ? textStart_ : from;
    const HeaderPlace place = HeaderAbove(file_, offset, limit, index == 0, piece, found.readError);
    const Separator separator{offset, lineFeedsBefore, layout};
    if (place.kind == HeaderPlace::above) {
        found.headerAbove.push_back(separator);
        return true;
    }
    const std::optional<std::int32_t> rank = HeaderRank(layout, place, piece, found.readError);
    if (!rank) return true;
    found.section = separator;
    found.section->rank = *rank;
    std::size_t first = firstFound.load();
    while (index < first && !firstFound.compare_exchange_weak(first, index)) {}
    return false;
}

void PartSearch::ScanOnToLineEnd(std::uint64_t to, std::vector<char>& room,
                                 ListingEncodingScan& scan, PartFinding& found) {
    constexpr std::size_t kWindow = 4096;
    for (std::uint64_t at = to; at < size_;) {
        const std::ptrdiff_t got = ReadAt(file_, at, room.data(), kWindow, found.readError);
        if (got <= 0) return;
        const std::string_view window(room.data(), static_cast<std::size_t>(got));
        const std::size_t lineEnd = window.find('\n');
        if (!scan.Feed(window.substr(0, lineEnd))) notUtf8 = true;
        if (lineEnd != std::string_view::npos || notUtf8) return;
        at += static_cast<std::uint64_t>(got);
    }
}

void PartSearch::Search(std::size_t index, std::uint64_t from, std::uint64_t to,
                        std::vector<char>& room, std::vector<LineHead>& heads, PartFinding& found) {
    room.resize(kPiece);
    heads.resize(kLineHeadBlock);
    ListingEncodingScan scan;
    LineHeads lines;
    std::uint64_t lastLineFeed = 0;
    // A later part's scan begins at its first line feed, where no UTF-8 sequence is cut.
    bool scanning = index == 0;
    bool searching = true;
    for (std::uint64_t at = from; at < to && found.readError == 0;) {
        // A part after the one that found the section counts only for the encoding.
        if (firstFound.load() < index) searching = false;
        if (notUtf8 && !searching) break;
        const std::ptrdiff_t got = ReadAt(
            file_, at, room.data(),
            static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, to - at)), found.readError);
        if (got <= 0) break;  // failed, or the file became shorter
        const Piece piece{at, room.data(), static_cast<std::size_t>(got)};
        const std::size_t feedsBefore = lines.lineFeeds;
        const bool searched = searching;
        for (std::size_t block = 0; block < piece.size && searching; block += kLineHeadBlock) {
            const std::size_t size = std::min(kLineHeadBlock, piece.size - block);
            const std::size_t blockFeeds = lines.lineFeeds;
            const std::size_t count =
                FindLineHeads(piece.bytes + block, size, '-', heads.data(), lines);
            for (std::size_t i = 0; i < count && searching; ++i) {
                const std::size_t head = block + heads[i].offset;
                const std::size_t feeds = blockFeeds + heads[i].lineFeedsBefore;
                const std::optional<Layout> layout =
                    piece.size - head >= kColumnRule.size()
                        ? SeparatorLayout(std::string_view(piece.bytes + head, kColumnRule.size()))
                        : SeparatorAt(file_, at + head, found.readError);
                if (layout)
                    searching = TakeSeparator(index, from, at + head, feeds, *layout, piece, found);
            }
        }
        if (lines.lineFeeds > feedsBefore)
            lastLineFeed = at + LastLineFeed(piece.bytes, piece.size);
        std::size_t scanFrom = 0;
        if (!scanning) {
            scanFrom = std::string_view(piece.bytes, piece.size).find('\n');
            scanning = scanFrom != std::string_view::npos;
        }
        // Where the search stopped short of the piece's end its high bytes are not known.
        if (scanning && !notUtf8 &&
            (lines.highBytes || !searched || !searching || scan.Holding()) &&
            !scan.Feed(std::string_view(piece.bytes + scanFrom, piece.size - scanFrom)))
            notUtf8 = true;
        at += piece.size;
    }
    found.lineFeeds = lines.lineFeeds;
    // The line the part's last line feed begins has its first bytes after the part.
    if (searching && lines.open && found.readError == 0) {
        if (const std::optional<Layout> layout =
                SeparatorAt(file_, lastLineFeed + 1, found.readError))
            searching = TakeSeparator(index, from, lastLineFeed + 1, lines.lineFeeds, *layout,
                                      Piece{}, found);
    }
    if (scanning && found.readError == 0 && !notUtf8) ScanOnToLineEnd(to, room, scan, found);
    found.encoding = scan.Found();
}

}  // namespace

ListingParts PartsFor(std::uint64_t size) {
    const std::size_t threads =
        ThreadsFor(static_cast<std::size_t>(std::min<std::uint64_t>(size, SIZE_MAX)),
                   kListingBytesPerThread, std::numeric_limits<std::size_t>::max());
    if (threads == 1) return {static_cast<std::size_t>(std::max<std::uint64_t>(size, 1)), 1};
    // Parts taken in turn by whichever thread is free: a thread the system runs late leaves its
    // share to the others, never the whole wait to the end.
    const std::uint64_t parts = threads * kPartsPerThread;
    return {static_cast<std::size_t>(
                std::max<std::uint64_t>((size + parts - 1) / parts, kLeastPartBytes)),
            threads};
}

PartsSearch SearchInParts(std::FILE* file, std::uint64_t size, std::string_view playerName,
                          const ListingParts& parts) {
    PartsSearch result;
    const std::uint64_t partBytes = std::max<std::size_t>(parts.partBytes, 1);
    const std::size_t count =
        static_cast<std::size_t>(std::max<std::uint64_t>(1, (size + partBytes - 1) / partBytes));
    // A mark is left out of the text whatever follows it: either the text is Windows-1250 after
    // it, or UTF-8 and read another way.
    std::string start;
    if (!ReadSpan(file, 0, kByteOrderMark.size(), start, result.readError)) return result;
    PartSearch search(file, size, start == kByteOrderMark ? kByteOrderMark.size() : 0, playerName);
    std::vector<PartFinding> found(count);
    // Threads that start on their parts at once: a pool's threads, started first and then woken,
    // cost a loaded machine's scheduler two rounds (measured: milliseconds) before any reading.
    const std::size_t threads = std::clamp<std::size_t>(parts.threads, 1, count);
    std::atomic<std::size_t> next{0};
    const auto work = [&](std::size_t) {
        std::vector<char> room;
        std::vector<LineHead> heads;
        for (std::size_t part; (part = next.fetch_add(1)) < count;) {
            const std::uint64_t from = part * partBytes;
            search.Search(part, from, std::min(size, from + partBytes), room, heads, found[part]);
        }
    };
    {
        std::vector<std::jthread> helpers;
        AddThreads(helpers, 1, threads, work);
        work(0);
    }

    std::vector<ListingEncodingScan::Facts> facts;
    for (const PartFinding& part : found) facts.push_back(part.encoding);
    result.encoding = ListingEncodingScan::Decide(facts.data(), facts.size());
    if (result.encoding == ListingEncodingScan::Encoding::utf8) return result;

    // In order: the first separator below a header of the player, as reading would find it.
    std::size_t lineFeedsBefore = 0;
    for (std::size_t index = 0; index < count; ++index) {
        const PartFinding& part = found[index];
        if (part.readError != 0) {
            result.readError = part.readError;
            return result;
        }
        for (const Separator& separator : part.headerAbove) {
            const HeaderPlace place = HeaderAbove(file, separator.offset, search.textStart(), true,
                                                  Piece{}, result.readError);
            const std::optional<std::int32_t> rank =
                search.HeaderRank(separator.layout, place, Piece{}, result.readError);
            if (result.readError != 0) return result;
            if (rank) {
                result.section = {separator.offset, lineFeedsBefore + separator.lineFeedsBefore + 1,
                                  separator.layout, *rank};
                return result;
            }
        }
        if (const std::optional<Separator>& separator = part.section) {
            result.section = {separator->offset, lineFeedsBefore + separator->lineFeedsBefore + 1,
                              separator->layout, separator->rank};
            return result;
        }
        lineFeedsBefore += part.lineFeeds;
    }
    return result;
}

}  // namespace rach::import
