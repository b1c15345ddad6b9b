// A listing searched in parts on several threads, on arbitrary bytes for an arbitrary player
// name (the input's first line): the section, its games, its skipped lines and their numbers
// must be those of reading the same bytes in order. The first byte chooses the part size.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "fuzz_common.h"
#include "import/listing_reader.h"
#include "support/file_bytes.h"
#include "support/scratch_directory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rach;
    if (size < 1) return 0;
    const std::size_t partBytes = 1 + data[0] % 97;
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t lineEnd = input.find('\n');
    const std::string playerName(input.substr(0, lineEnd));
    const std::string listing(lineEnd == std::string_view::npos ? std::string_view{}
                                                                : input.substr(lineEnd + 1));
    static const testing::ScratchDirectory directory("fuzz-listing-parts");
    const std::filesystem::path path = directory.path() / "lista.txt";
    testing::WriteBytes(path, listing);

    const import::ListingSection inOrder = import::ReadListingBytes(listing, playerName);
    const import::ListingSection inParts =
        import::ReadListingInParts(path, playerName, {partBytes, 3});
    if (inParts.found != inOrder.found || inParts.rank != inOrder.rank ||
        inParts.games != inOrder.games || inParts.skippedLines != inOrder.skippedLines ||
        inParts.skippedLineNumbers != inOrder.skippedLineNumbers ||
        inParts.unterminatedLine != inOrder.unterminatedLine) {
        fuzz::PrintBytes("listing", listing);
        std::fprintf(stderr, "parts of %zu: found %d / %d, games %zu / %zu\n", partBytes,
                     inParts.found, inOrder.found, inParts.games.size(), inOrder.games.size());
        FUZZ_CHECK(!"a listing searched in parts differs from the listing read in order");
    }
    return 0;
}
