#pragma once
// The search of a listing for a player's section on several threads at once: the file cut into
// parts, each read with positional reads and searched for the separators of the sections that
// begin in it, the parts' findings then taken in order, so that the answer is the one reading
// the file from its start gives: the same section, the same line numbers, the same encoding.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

#include "import/listing_encoding.h"
#include "import/listing_lines.h"

namespace rach::import {

// How a listing is cut: parts of partBytes, searched on up to threads threads; partBytes 0: as
// PartsFor gives for its size.
struct ListingParts {
    std::size_t partBytes = 0;
    std::size_t threads = 1;
};

// The parts a listing of size bytes is searched in here: a thread per kListingBytesPerThread
// at most, never more than the usable cores (one thread below twice that), a few parts each.
inline constexpr std::size_t kListingBytesPerThread = std::size_t{4} << 20;
ListingParts PartsFor(std::uint64_t size);

// Where the player's first section begins.
struct SectionStart {
    std::uint64_t offset = 0;    // the first byte of its separator line in the file
    std::size_t lineNumber = 0;  // the separator line's, counted from 1
    Layout layout = Layout::dashLine;
    std::int32_t rank = 0;  // from its header
};

struct PartsSearch {
    ListingEncodingScan::Encoding encoding = ListingEncodingScan::Encoding::cp1250;
    // The section, unless the listing is UTF-8 (its lines are then other bytes once converted,
    // and nothing is searched).
    std::optional<SectionStart> section;
    int readError = 0;  // the errno of a read that failed before the section; 0: none
};

// Searches the size bytes of file (open for reading) for the first section of playerName
// (Windows-1250).
PartsSearch SearchInParts(std::FILE* file, std::uint64_t size, std::string_view playerName,
                          const ListingParts& parts);

}  // namespace rach::import
