#pragma once
// An earlier version of stat.dat kept as what it differs by from the next version kept after it:
// two saves apart a file usually differs in one place, so a version takes the room of that
// place, deflated, instead of a whole file. The newer version it is read from is named by its
// place in the order of saves; sizes and checksums of both make a wrong or damaged one known.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rach {

// The base order of a difference from nothing: it holds its whole version, deflated, and leads
// to no other version (orders of saves begin at 1).
inline constexpr std::uint64_t kNoBaseOrder = 0;

// Where a kept difference leads: the version it is read from.
struct CopyDeltaHeader {
    std::uint64_t baseOrder = 0;
    std::uint64_t baseSize = 0;
    std::uint32_t baseChecksum = 0;
    std::uint64_t size = 0;  // the version's own
    std::uint32_t checksum = 0;
};

// The bytes of a file that turns base (the version of order baseOrder) back into version.
std::string MakeCopyDelta(std::string_view version, std::string_view base, std::uint64_t baseOrder);
// The same with both checksums (Checksum) known already: a large file's is not made twice.
std::string MakeCopyDelta(std::string_view version, std::uint32_t versionChecksum,
                          std::string_view base, std::uint32_t baseChecksum,
                          std::uint64_t baseOrder);
// What a file of MakeCopyDelta says of itself, read from the whole file or its first 256 bytes
// alone; nothing for any other bytes.
std::optional<CopyDeltaHeader> ReadCopyDeltaHeader(std::string_view delta);
// The version back from its difference and its base; nothing when either is not the one the
// difference was made with, or is damaged.
std::optional<std::string> ApplyCopyDelta(std::string_view delta, std::string_view base);

}  // namespace rach
