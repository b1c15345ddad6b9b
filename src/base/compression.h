#pragma once
// Bytes kept small on a disk: zlib's deflate and its checksum.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rach {

// How hard deflate works: the smallest stream, or a stream made several times faster and about
// a third larger (for large inputs, where the smallest would take seconds).
enum class Deflate { smallest, fastest };
// The bytes deflated as one zlib stream.
std::string Compress(std::string_view bytes, Deflate effort = Deflate::smallest);
// A zlib stream inflated to exactly size bytes; nothing when the stream is damaged, shorter or
// longer.
std::optional<std::string> Decompress(std::string_view stream, std::size_t size);
// CRC-32 of the bytes.
std::uint32_t Checksum(std::string_view bytes);

}  // namespace rach
