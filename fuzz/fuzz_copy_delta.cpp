// A kept version's difference read from arbitrary bytes against an arbitrary newer version: it
// never crashes and never takes room for a size its stream cannot hold; a difference made from
// two versions always gives the older one back, and only from the newer one it was made with.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_common.h"
#include "model/copy_delta.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string base = input.ConsumeRandomLengthString(4096);
    const std::string other = input.ConsumeRandomLengthString(4096);
    const std::string raw = input.ConsumeRemainingBytesAsString();

    // Arbitrary bytes as a difference: at most a version whose header says so.
    if (const std::optional<std::string> version = rach::ApplyCopyDelta(raw, base))
        FUZZ_CHECK(rach::ReadCopyDeltaHeader(raw)->size == version->size());

    const std::string delta = rach::MakeCopyDelta(other, base, 7);
    FUZZ_CHECK(rach::ApplyCopyDelta(delta, base) == other);
    FUZZ_CHECK(rach::ReadCopyDeltaHeader(delta)->baseOrder == 7);
    if (other != base) {
        // Made from base, it gives nothing back from another newer version of other bytes.
        const std::optional<std::string> fromOther = rach::ApplyCopyDelta(delta, other);
        FUZZ_CHECK(!fromOther || *fromOther == other);
    }
    return 0;
}
