#include "model/copy_delta.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/compression.h"

namespace rach {

namespace {

constexpr std::string_view kMagic = "RACHKOP1";
// The magic, then eight little-endian 64-bit fields.
constexpr std::size_t kFields = 8;
constexpr std::size_t kHeaderSize = kMagic.size() + kFields * 8;
// Deflate makes at most about 1,032 bytes of one byte of its stream: a larger size stated is
// damage, refused before any room is taken for it.
constexpr std::uint64_t kMostInflated = 1032;

struct Layout {
    CopyDeltaHeader header;
    std::uint64_t prefix = 0;  // bytes the version shares with the base's beginning
    std::uint64_t suffix = 0;  // and with its end
    std::uint64_t middle = 0;  // the version's own bytes between them, before deflating
};

void PutNumber(std::string& out, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

std::uint64_t NumberAt(std::string_view bytes, std::size_t at) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// whole: delta is the whole file, so the deflated bytes after the header must be enough for the
// version's own; a file's first bytes alone (its header read to plan) can say nothing of that.
std::optional<Layout> ReadLayout(std::string_view delta, bool whole) {
    if (delta.size() < kHeaderSize || !delta.starts_with(kMagic)) return std::nullopt;
    std::array<std::uint64_t, kFields> f{};
    for (std::size_t i = 0; i < kFields; ++i) f[i] = NumberAt(delta, kMagic.size() + 8 * i);
    Layout layout;
    layout.header = {f[0], f[1], static_cast<std::uint32_t>(f[2]), f[3],
                     static_cast<std::uint32_t>(f[4])};
    layout.prefix = f[5];
    layout.suffix = f[6];
    layout.middle = f[7];
    const CopyDeltaHeader& h = layout.header;
    if (f[2] > 0xffffffffu || f[4] > 0xffffffffu || layout.prefix > h.baseSize ||
        layout.suffix > h.baseSize - layout.prefix || layout.prefix > h.size ||
        layout.suffix > h.size - layout.prefix ||
        layout.middle != h.size - layout.prefix - layout.suffix ||
        (whole && layout.middle / kMostInflated > delta.size() - kHeaderSize))
        return std::nullopt;
    return layout;
}

}  // namespace

std::string MakeCopyDelta(std::string_view version, std::string_view base,
                          std::uint64_t baseOrder) {
    return MakeCopyDelta(version, Checksum(version), base, Checksum(base), baseOrder);
}

std::string MakeCopyDelta(std::string_view version, std::uint32_t versionChecksum,
                          std::string_view base, std::uint32_t baseChecksum,
                          std::uint64_t baseOrder) {
    const std::size_t shorter = std::min(version.size(), base.size());
    const std::size_t prefix = static_cast<std::size_t>(
        std::mismatch(version.begin(), version.begin() + static_cast<std::ptrdiff_t>(shorter),
                      base.begin())
            .first -
        version.begin());
    const std::size_t room = shorter - prefix;
    const std::size_t suffix = static_cast<std::size_t>(
        std::mismatch(version.rbegin(), version.rbegin() + static_cast<std::ptrdiff_t>(room),
                      base.rbegin())
            .first -
        version.rbegin());
    const std::string_view middle = version.substr(prefix, version.size() - prefix - suffix);
    std::string out(kMagic);
    for (const std::uint64_t field :
         {baseOrder, std::uint64_t{base.size()}, std::uint64_t{baseChecksum},
          std::uint64_t{version.size()}, std::uint64_t{versionChecksum}, std::uint64_t{prefix},
          std::uint64_t{suffix}, std::uint64_t{middle.size()}})
        PutNumber(out, field);
    // A difference of a few places is small; a whole version (from nothing, or after a large
    // import) would take seconds to deflate at the smallest.
    constexpr std::size_t kLargeMiddle = std::size_t{1} << 20;
    out += Compress(middle, middle.size() > kLargeMiddle ? Deflate::fastest : Deflate::smallest);
    return out;
}

std::optional<CopyDeltaHeader> ReadCopyDeltaHeader(std::string_view delta) {
    const std::optional<Layout> layout = ReadLayout(delta, false);
    if (!layout) return std::nullopt;
    return layout->header;
}

std::optional<std::string> ApplyCopyDelta(std::string_view delta, std::string_view base) {
    const std::optional<Layout> layout = ReadLayout(delta, true);
    if (!layout || base.size() != layout->header.baseSize ||
        Checksum(base) != layout->header.baseChecksum)
        return std::nullopt;
    const std::optional<std::string> middle =
        Decompress(delta.substr(kHeaderSize), static_cast<std::size_t>(layout->middle));
    if (!middle) return std::nullopt;
    std::string version;
    version.reserve(static_cast<std::size_t>(layout->header.size));
    version.append(base.substr(0, static_cast<std::size_t>(layout->prefix)));
    version.append(*middle);
    version.append(base.substr(base.size() - static_cast<std::size_t>(layout->suffix)));
    if (Checksum(version) != layout->header.checksum) return std::nullopt;
    return version;
}

}  // namespace rach
