#include "import/listing_parts.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <string>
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
// A line start before the file's first line: the header of a separator among the first three
// lines is empty.
constexpr std::uint64_t kNoLine = std::numeric_limits<std::uint64_t>::max();
constexpr std::size_t kNoPart = std::numeric_limits<std::size_t>::max();

// A separator found in a part: its line is the part's ownedIndex-th (counted from 0) of the
// lines that begin in it.
struct Separator {
    std::size_t ownedIndex = 0;
    std::uint64_t offset = 0;
    Layout layout = Layout::dashLine;
    std::int32_t rank = 0;
};

// What one part found. The lines a part holds are those its line feeds begin (the first part's
// also the text's first line); a line is tested where it begins, the header three lines above.
struct PartFinding {
    std::size_t lineEnds = 0;  // its line feeds: up to its section, all of them without one
    std::size_t owned = 0;     // the lines that begin in it
    std::array<std::uint64_t, 3> first{};   // the starts of its first three lines
    std::array<std::uint64_t, 3> recent{};  // of its last three: line k's at k % 3
    // Separators among its first three lines: their headers lie in parts before it.
    std::vector<Separator> headerBefore;
    std::optional<Separator> section;  // the first separator below its header of the player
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

// The layout whose separator the line beginning at offset is, read from the file: for a line
// whose first bytes run past the piece at hand.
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

class PartSearch {
public:
    PartSearch(std::FILE* file, std::uint64_t size, std::uint64_t textStart,
               std::string_view playerName)
        : file_(file), size_(size), textStart_(textStart), playerName_(playerName) {}

    // Searches [from, to) of the file as part index; room is the worker's own.
    void Search(std::size_t index, std::uint64_t from, std::uint64_t to, std::vector<char>& room,
                std::vector<std::uint32_t>& ends, PartFinding& found);

    std::atomic<std::size_t> firstFound{kNoPart};  // the lowest part that found the section
    std::atomic<bool> notUtf8{false};              // some part holds bytes that are no UTF-8

private:
    struct Piece {
        std::uint64_t at = 0;  // its first byte's offset in the file
        const char* bytes = nullptr;
        std::size_t size = 0;
    };
    // Takes the line that begins at start; false once the part found its section.
    bool TakeLine(std::size_t index, std::uint64_t start, const Piece& piece, PartFinding& found);
    std::optional<Layout> LayoutOfLine(std::uint64_t start, const Piece& piece, PartFinding& found);
    // The rating when the header line [start, end) names the player.
    std::optional<std::int32_t> HeaderRank(Layout layout, std::uint64_t start, std::uint64_t end,
                                           const Piece& piece, PartFinding& found);
    // Feeds the bytes after the part up to the first line feed to the part's encoding scan.
    void ScanOnToLineEnd(std::uint64_t to, std::vector<char>& room, ListingEncodingScan& scan,
                         PartFinding& found);

    std::FILE* file_;
    std::uint64_t size_;
    std::uint64_t textStart_;  // after a byte-order mark
    std::string_view playerName_;
};

std::optional<Layout> PartSearch::LayoutOfLine(std::uint64_t start, const Piece& piece,
                                               PartFinding& found) {
    if (start >= piece.at && start - piece.at < piece.size) {
        const char* p = piece.bytes + (start - piece.at);
        const char* const end = piece.bytes + piece.size;
        while (p < end && *p != '\n' && IsSpaceOrControl(*p)) ++p;
        if (p < end && *p != '-') return std::nullopt;  // nearly every line ends here
        if (end - p >= static_cast<std::ptrdiff_t>(kColumnRule.size()))
            return SeparatorLayout(std::string_view(p, kColumnRule.size()));
    }
    return SeparatorAt(file_, start, found.readError);
}

std::optional<std::int32_t> PartSearch::HeaderRank(Layout layout, std::uint64_t start,
                                                   std::uint64_t end, const Piece& piece,
                                                   PartFinding& found) {
    std::string_view line;
    std::string read;
    if (start >= piece.at) {
        line = std::string_view(piece.bytes + (start - piece.at), end - start);
    } else {  // above the piece: rare, and short
        if (!ReadSpan(file_, start, end - start, read, found.readError)) return std::nullopt;
        line = read;
    }
    return HeaderRankOf(layout, TextBeforeNul(TrimView(line)), playerName_);
}

bool PartSearch::TakeLine(std::size_t index, std::uint64_t start, const Piece& piece,
                          PartFinding& found) {
    const std::size_t k = found.owned++;
    if (k < found.first.size()) found.first[k] = start;
    const std::optional<Layout> layout = LayoutOfLine(start, piece, found);
    if (layout && k < 3) {
        // The first part's first three lines have an empty header; a later part's lie above it.
        if (index > 0) found.headerBefore.push_back({k, start, *layout});
    } else if (layout) {
        const std::uint64_t header = found.recent[k % 3];
        const std::uint64_t headerEnd = found.recent[(k + 1) % 3] - 1;  // its line feed
        if (const auto rank = HeaderRank(*layout, header, headerEnd, piece, found)) {
            found.section = Separator{k, start, *layout, *rank};
            std::size_t first = firstFound.load();
            while (index < first && !firstFound.compare_exchange_weak(first, index)) {}
            return false;
        }
    }
    found.recent[k % 3] = start;
    return true;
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
                        std::vector<char>& room, std::vector<std::uint32_t>& ends,
                        PartFinding& found) {
    room.resize(kPiece);
    ends.resize(kLineEndBlock);
    ListingEncodingScan scan;
    // A later part's scan begins at its first line feed, where no UTF-8 sequence is cut.
    bool scanning = index == 0;
    bool searching = true;
    if (index == 0) searching = TakeLine(index, textStart_, Piece{}, found);
    for (std::uint64_t at = from; at < to && found.readError == 0;) {
        // A part after the one that found the section counts only for the encoding.
        if (firstFound.load() < index) searching = false;
        if (notUtf8 && !searching) break;
        const std::ptrdiff_t got = ReadAt(
            file_, at, room.data(),
            static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, to - at)), found.readError);
        if (got <= 0) break;  // failed, or the file became shorter
        const Piece piece{at, room.data(), static_cast<std::size_t>(got)};
        std::size_t scanFrom = 0;
        bool highBytes = false;
        for (std::size_t block = 0; block < piece.size; block += kLineEndBlock) {
            const std::size_t size = std::min(kLineEndBlock, piece.size - block);
            const LineEnds lineEnds = FindLineEnds(piece.bytes + block, size, ends.data());
            highBytes = highBytes || lineEnds.highBytes;
            if (lineEnds.count == 0) continue;
            if (!scanning) {
                scanning = true;
                scanFrom = block + ends[0];
            }
            if (!searching) continue;
            std::size_t taken = 0;
            while (taken < lineEnds.count && searching)
                searching = TakeLine(index, at + block + ends[taken++] + 1, piece, found);
            found.lineEnds += taken;
        }
        if (scanning && (highBytes || scan.Holding()) &&
            !scan.Feed(std::string_view(piece.bytes + scanFrom, piece.size - scanFrom)))
            notUtf8 = true;
        at += piece.size;
    }
    if (scanning && found.readError == 0 && !notUtf8) ScanOnToLineEnd(to, room, scan, found);
    found.encoding = scan.Found();
}

}  // namespace

ListingParts PartsFor(std::uint64_t size) {
    const std::size_t threads =
        ThreadsFor(static_cast<std::size_t>(std::min<std::uint64_t>(size, SIZE_MAX)),
                   kListingBytesPerThread, std::numeric_limits<std::size_t>::max());
    return {static_cast<std::size_t>((size + threads - 1) / threads), threads};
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
    WorkerPool pool(std::clamp<std::size_t>(parts.threads, 1, count));
    std::vector<std::vector<char>> rooms(pool.size());
    std::vector<std::vector<std::uint32_t>> ends(pool.size());
    pool.Run(count, 1, [&](std::size_t worker, std::size_t part) {
        const std::uint64_t from = part * partBytes;
        search.Search(part, from, std::min(size, from + partBytes), rooms[worker], ends[worker],
                      found[part]);
    });

    std::vector<ListingEncodingScan::Facts> facts;
    for (const PartFinding& part : found) facts.push_back(part.encoding);
    result.encoding = ListingEncodingScan::Decide(facts.data(), facts.size());
    if (result.encoding == ListingEncodingScan::Encoding::utf8) return result;

    // In order: the first part whose separator has the player's header, as reading would find.
    std::array<std::uint64_t, 3> before{kNoLine, kNoLine, kNoLine};  // the last three starts
    std::size_t linesBefore = 0;
    std::string header;
    for (std::size_t index = 0; index < count; ++index) {
        const PartFinding& part = found[index];
        if (part.readError != 0) {
            result.readError = part.readError;
            return result;
        }
        for (const Separator& separator : part.headerBefore) {
            const std::size_t k = separator.ownedIndex;
            const auto startOf = [&](std::size_t i) {
                return i < 3 ? before[i] : part.first[i - 3];
            };
            if (startOf(k) == kNoLine) continue;
            const std::uint64_t headerEnd = startOf(k + 1) - 1;
            if (!ReadSpan(file, startOf(k), headerEnd - startOf(k), header, result.readError))
                return result;
            if (const auto rank =
                    HeaderRankOf(separator.layout, TextBeforeNul(TrimView(header)), playerName)) {
                result.section = {separator.offset, linesBefore + k + 2, separator.layout, *rank};
                return result;
            }
        }
        if (part.section) {
            const std::size_t endsAbove = part.section->ownedIndex + (index > 0 ? 1 : 0);
            result.section = {part.section->offset, linesBefore + endsAbove + 1,
                              part.section->layout, part.section->rank};
            return result;
        }
        linesBefore += part.lineEnds;
        const std::size_t shift = std::min<std::size_t>(part.owned, 3);
        std::rotate(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(shift),
                    before.end());
        for (std::size_t i = 0; i < shift; ++i)
            before[3 - shift + i] = part.recent[(part.owned - shift + i) % 3];
    }
    return result;
}

}  // namespace rach::import
