#pragma once
// A text file read the way a C text stream is read: ReadLine takes a line, ReadInt is the "%d"
// conversion, and eof() is set only by an attempt to read past the last byte. The text is either
// held in memory whole or read from a file in chunks, so a large file is never held twice.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "base/text.h"

namespace rach {

class TextStream {
public:
    explicit TextStream(std::string bytes)
        : buffer_(std::move(bytes)), end_(buffer_.size()), sourceDone_(true) {}
    // Reads from source as needed; the caller keeps source open and closes it. linesBefore: the
    // line feeds of the file before the source's position.
    explicit TextStream(std::FILE* source, std::size_t linesBefore = 0)
        : source_(source), linesBefore_(linesBefore) {}

    // The bytes consumed so far, from where the stream began.
    std::size_t position() const { return dropped_ + pos_; }
    // Reads on from where the caller has moved the source to: position bytes and linesBefore
    // line feeds after the stream's beginning.
    void Restart(std::size_t position, std::size_t linesBefore);

    bool eof() const { return eof_; }
    // A read from the source failed (as opposed to reaching its end).
    bool readError() const { return readError_; }
    // 1 + the number of line feeds before the read position.
    std::size_t lineNumber() const { return linesBefore_ + 1; }
    // The byte at the read position, -1 at the end; consumes nothing.
    int Peek();

    // Keeps the bytes from position (a position() value, not beyond it) in the stream across
    // reads until the next call, so that lines already read can be looked at again without a
    // copy. The bytes may move: Held gives them.
    void KeepFrom(std::size_t position) { keepFrom_ = position; }
    // As at the start: the bytes read may go at the next read.
    void KeepNothing() { keepFrom_ = kNoPosition; }
    // Where a view the last read gave begins, as a position() value.
    std::size_t PositionOf(std::string_view read) const {
        return dropped_ + static_cast<std::size_t>(read.data() - buffer_.data());
    }
    // size kept bytes from position on; valid until the next read.
    std::string_view Held(std::size_t position, std::size_t size) const {
        if (size == 0) return {};
        return std::string_view(buffer_.data() + (position - dropped_), size);
    }
    // Consumes the bytes for which keep(byte) holds, counting line feeds, up to the first other
    // byte (returned, not consumed) or the end (-1; eof() is then set). A run of any length is
    // passed a chunk at a time, never held whole.
    template <typename Keep>
    int SkipWhile(Keep keep) {
        for (;;) {
            const char* const data = buffer_.data();
            const std::size_t size = end_;
            std::size_t p = pos_;
            for (; p < size && keep(data[p]); ++p)
                if (data[p] == '\n') ++linesBefore_;
            pos_ = p;
            if (p < size) return static_cast<unsigned char>(data[p]);
            if (!Refill()) {
                eof_ = true;
                return -1;
            }
        }
    }

    // The bytes up to the next line feed (consumed, dropped) or to the end, trimmed of bytes of
    // value 32 or less at both ends. The view lasts until the next read.
    std::string_view ReadLineView() {
        // Most lines are short and lie within the buffer: their line feed is found eight bytes
        // at a time in place, without a call.
        if constexpr (std::endian::native != std::endian::little) return ReadLineViewSlow();
        constexpr std::uint64_t kOnes = 0x0101010101010101u;
        constexpr std::uint64_t kHighs = 0x8080808080808080u;
        const char* const data = buffer_.data();
        const char* const start = data + pos_;
        const char* const last = data + end_;
        for (const char* p = start; last - p >= 8 && p - start < 64; p += 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            word ^= kOnes * '\n';
            const std::uint64_t found = (word - kOnes) & ~word & kHighs;
            if (found == 0) continue;
            return TakeLine(start, p + std::countr_zero(found) / 8);  // bytes in memory order
        }
        return ReadLineViewSlow();
    }

    // ReadLineView for a text whose lines are mostly longer than 64 bytes, or near it: the line
    // feed is looked for by memchr straight away, which passes a long line faster.
    std::string_view ReadLongLineView() {
        const char* const start = buffer_.data() + pos_;
        const void* newline = pos_ < end_ ? std::memchr(start, '\n', end_ - pos_) : nullptr;
        if (newline == nullptr) return ReadLineViewSlow();
        return TakeLine(start, static_cast<const char*>(newline));
    }

    enum class IntResult { ok, noNumber, outOfRange };
    // "%d": skips white space, reads an optional sign and digits, stops before the first byte
    // that is not part of the number. A number outside 32 bits is reported, not wrapped.
    IntResult ReadInt(std::int32_t& value) {
        // Most numbers lie within the buffer with a byte after them and are read here in place.
        // Nine digits cannot leave 32 bits; anything longer, or a number that reaches the
        // buffer's end, takes the general way.
        const char* const data = buffer_.data();
        const char* const end = data + end_;
        const char* p = data + pos_;
        while (p < end && IsBlank(*p)) {
            if (*p == '\n') ++linesBefore_;
            ++p;
        }
        pos_ = static_cast<std::size_t>(p - data);
        if (end - p < 11) return ReadIntSlow(value);
        const bool negative = *p == '-';
        const char* const first = p + (negative || *p == '+' ? 1 : 0);
        const char* digit = first;
        std::uint32_t magnitude = 0;
        for (unsigned d; digit - first < 9 && (d = static_cast<unsigned char>(*digit - '0')) <= 9;
             ++digit)
            magnitude = magnitude * 10 + d;
        if (digit == first || static_cast<unsigned char>(*digit - '0') <= 9)
            return ReadIntSlow(value);
        pos_ = static_cast<std::size_t>(digit - data);
        const auto magnitudeValue = static_cast<std::int32_t>(magnitude);
        value = negative ? -magnitudeValue : magnitudeValue;
        return IntResult::ok;
    }

private:
    // Consumes the line from begin (the read position) to its line feed at end; gives it
    // trimmed.
    std::string_view TakeLine(const char* begin, const char* end) {
        pos_ = static_cast<std::size_t>(end + 1 - buffer_.data());
        ++linesBefore_;
        while (begin < end && IsSpaceOrControl(*begin)) ++begin;
        while (end > begin && IsSpaceOrControl(end[-1])) --end;
        return std::string_view(begin, static_cast<std::size_t>(end - begin));
    }
    IntResult ReadIntSlow(std::int32_t& value);
    std::string_view ReadLineViewSlow();
    // Appends the next chunk of the source after dropping what has been read; false at its end.
    bool Refill();
    std::string buffer_;
    std::size_t end_ = 0;  // the bytes of buffer_ read; those after it are room, filled by reads
    std::size_t pos_ = 0;
    bool eof_ = false;
    std::FILE* source_ = nullptr;
    bool sourceDone_ = false;
    bool readError_ = false;
    std::size_t linesBefore_ = 0;  // line feeds before the read position
    std::size_t dropped_ = 0;      // bytes dropped before the buffer's first one
    static constexpr std::size_t kNoPosition = static_cast<std::size_t>(-1);
    std::size_t keepFrom_ = kNoPosition;
};

inline std::string ReadLine(TextStream& stream) { return std::string(stream.ReadLineView()); }

}  // namespace rach
