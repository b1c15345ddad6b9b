/*
 * Packs and unpacks byte strings in memory in zlib's format and computes their CRC-32. The packing
 * and unpacking loops keep their own offsets and set zlib's pointers and counts afresh each round,
 * so a text longer than one piece passes through in turns. The packed stream does not record its
 * unpacked length, so the caller has to keep that and hand it back to unpack.
 */
#include "base/compression.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <new>

namespace rach {

namespace {
// zlib counts in 32-bit units: larger inputs go in and out in pieces of this size.
constexpr std::size_t kPiece = std::size_t{1} << 30;
}  // namespace

std::string Compress(std::string_view bytes, Deflate effort) {
    z_stream stream{};
    if (deflateInit(&stream, effort == Deflate::fastest ? Z_BEST_SPEED : Z_DEFAULT_COMPRESSION) !=
        Z_OK)
        throw std::bad_alloc();
    std::string out;
    // Only a first guess: the bound covers at most one piece of input, and the loop doubles the
    // buffer when it fills.
    out.resize(
        std::min<std::size_t>(
            deflateBound(&stream, static_cast<uLong>(std::min(bytes.size(), kPiece))), kPiece) +
        64);
    std::size_t written = 0;
    std::size_t taken = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        const std::size_t in = std::min(kPiece, bytes.size() - taken);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + taken));
        stream.avail_in = static_cast<uInt>(in);
        // deflate needs room to move on; with none it would report Z_BUF_ERROR and this loop would
        // never end.
        if (written == out.size()) out.resize(out.size() * 2);
        const std::size_t room = std::min(kPiece, out.size() - written);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + written);
        stream.avail_out = static_cast<uInt>(room);
        // Z_FINISH goes with the final piece only: 2.5 GiB goes in as 1, 1 and 0.5, the third
        // finishing. Empty input finishes at once.
        const bool last = taken + in == bytes.size();
        status = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
        if (status == Z_STREAM_ERROR) {
            deflateEnd(&stream);
            throw std::bad_alloc();
        }
        taken += in - stream.avail_in;
        written += room - stream.avail_out;
    }
    deflateEnd(&stream);
    out.resize(written);
    return out;
}

std::optional<std::string> Decompress(std::string_view stream, std::size_t size) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) throw std::bad_alloc();
    std::string out(size, '\0');
    std::size_t taken = 0;
    std::size_t written = 0;
    int status = Z_OK;
    for (;;) {
        const std::size_t in = std::min(kPiece, stream.size() - taken);
        const std::size_t room = std::min(kPiece, out.size() - written);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data() + taken));
        z.avail_in = static_cast<uInt>(in);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + written);
        z.avail_out = static_cast<uInt>(room);
        status = inflate(&z, Z_NO_FLUSH);
        taken += in - z.avail_in;
        written += room - z.avail_out;
        // Z_BUF_ERROR: no room left before the stream's end (it is longer), or no input.
        if (status != Z_OK) break;
    }
    inflateEnd(&z);
    // A stream that is cut short, damaged, followed by extra bytes or of another length gives
    // nothing: 8 bytes unpacked where size is 10 are refused.
    if (status != Z_STREAM_END || written != size || taken != stream.size()) return std::nullopt;
    return out;
}

std::uint32_t Checksum(std::string_view bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // The running value carries over, so pieces give the same sum as one pass; empty input gives
    // 0.
    for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
        const std::size_t n = std::min(kPiece, bytes.size() - at);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data() + at), static_cast<uInt>(n));
    }
    return static_cast<std::uint32_t>(crc);
}

}  // namespace rach
