/*
 * Reads source_ in chunks of 1 MiB into buffer_ and hands out lines and integers from there, with
 * pos_ at the next unread byte. When the buffer runs short, Refill drops the part already read and
 * appends a chunk, so every offset into the buffer shifts and earlier views of it go stale. Line
 * feeds are counted lazily, when the line number is asked for or bytes are about to be dropped.
 */
#include "model/text_stream.h"

#include <algorithm>
#include <cstring>

#include "model/text.h"

namespace rach {

namespace {
constexpr std::size_t kChunk = std::size_t{1} << 20;
// Also accepts the -1 that Peek gives at the end, which is no blank and so ends a skipping loop.
bool IsCSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
}  // namespace

bool TextStream::Refill() {
    if (sourceDone_) return false;
    // Drop what has been read, counting its line feeds first.
    lineNumber();
    buffer_.erase(0, pos_);
    // lineNumber has just brought counted_ up to pos_, so this leaves it at the start of the
    // remaining bytes.
    counted_ -= pos_;
    pos_ = 0;
    const std::size_t old = buffer_.size();
    buffer_.resize(old + kChunk);
    const std::size_t got = std::fread(buffer_.data() + old, 1, kChunk, source_);
    buffer_.resize(old + got);
    // fread comes back short only at the end or on an error. Bytes it did get still count as
    // success; the next call then returns false at once.
    if (got < kChunk) {
        sourceDone_ = true;
        readError_ = std::ferror(source_) != 0;
    }
    return got > 0;
}

int TextStream::Peek() {
    while (pos_ >= buffer_.size())
        if (!Refill()) return -1;
    return static_cast<unsigned char>(buffer_[pos_]);
}

std::size_t TextStream::lineNumber() {
    const std::size_t upTo = std::min(pos_, buffer_.size());
    if (counted_ < upTo) {
        linesBefore_ += static_cast<std::size_t>(
            std::count(buffer_.begin() + static_cast<std::ptrdiff_t>(counted_),
                       buffer_.begin() + static_cast<std::ptrdiff_t>(upTo), '\n'));
        counted_ = upTo;
    }
    return linesBefore_ + 1;
}

// Looks ahead without consuming: pos_ stays on the same byte, and the blanks passed over remain in
// the buffer.
bool TextStream::OnlyBlanksLeft() {
    std::size_t p = pos_;
    for (;;) {
        for (; p < buffer_.size(); ++p)
            if (static_cast<unsigned char>(buffer_[p]) > 32) return false;
        // Refill moves the unread bytes to the front, so the place is kept as a distance from pos_
        // rather than as an index.
        const std::size_t offset = p - pos_;
        if (!Refill()) return true;
        p = pos_ + offset;
    }
}

// The view points into buffer_ and holds only until the next refill. For "a\n" the first call
// gives "a", and the second gives an empty line and sets eof_.
std::string_view TextStream::ReadLineView() {
    std::size_t searched = pos_;
    for (;;) {
        const void* newline = searched < buffer_.size()
            ? std::memchr(buffer_.data() + searched, '\n', buffer_.size() - searched)
            : nullptr;
        if (newline) {
            const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(newline) - buffer_.data());
            const std::string_view line(buffer_.data() + pos_, end - pos_);
            pos_ = end + 1;
            return TrimView(line);
        }
        // The search resumes behind the bytes already looked through, so a long line is not
        // scanned again after each chunk.
        const std::size_t offset = buffer_.size() - pos_;
        if (!Refill()) break;
        searched = pos_ + offset;
    }
    const std::string_view line(buffer_.data() + pos_, buffer_.size() - pos_);
    pos_ = buffer_.size();
    eof_ = true;
    return TrimView(line);
}

TextStream::IntResult TextStream::ReadInt(std::int32_t& value) {
    // The common case, a short number well inside the buffer, is read without refill checks.
    if (pos_ + 16 < buffer_.size()) {
        // At most 4 blanks, a sign and 9 digits are passed, 14 bytes in all, so the byte after
        // them is still within the 16 checked. Nine digits cannot overflow 32 bits. A tenth digit,
        // or no digit at all, leaves pos_ untouched and the slow path starts over from the same
        // byte.
        const char* p = buffer_.data() + pos_;
        const char* start = p;
        while (IsCSpace(static_cast<unsigned char>(*p)) && p - start < 4) ++p;
        const bool negative = *p == '-';
        const char* digits = p + (*p == '-' || *p == '+');
        const char* q = digits;
        std::int32_t magnitude = 0;
        while (q - digits < 9 && *q >= '0' && *q <= '9') magnitude = magnitude * 10 + (*q++ - '0');
        const bool done = q > digits && !(*q >= '0' && *q <= '9') &&
                          static_cast<std::size_t>(q - buffer_.data()) < buffer_.size();
        if (done) {
            pos_ = static_cast<std::size_t>(q - buffer_.data());
            value = negative ? -magnitude : magnitude;
            return IntResult::ok;
        }
    }
    int c = Peek();
    while (IsCSpace(c)) {
        ++pos_;
        c = Peek();
    }
    if (c < 0) {
        eof_ = true;
        return IntResult::noNumber;
    }
    // Like the C conversion, a sign is consumed even when no digit follows it.
    const bool negative = c == '-';
    if (c == '-' || c == '+') {
        ++pos_;
        c = Peek();
    }
    std::int64_t magnitude = 0;
    bool overflow = false;
    bool anyDigit = false;
    while (c >= '0' && c <= '9') {
        anyDigit = true;
        // After an overflow the digits are still consumed, so the next read starts behind the
        // whole number, but no longer added up.
        if (!overflow) {
            magnitude = magnitude * 10 + (c - '0');
            if (magnitude > 2147483648LL) overflow = true;
        }
        ++pos_;
        c = Peek();
    }
    if (c < 0) eof_ = true;  // the conversion looked past the last byte for more digits
    if (!anyDigit) return IntResult::noNumber;
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    // value keeps what it held unless the result is ok.
    if (overflow || signedValue > 2147483647LL) return IntResult::outOfRange;
    value = static_cast<std::int32_t>(signedValue);
    return IntResult::ok;
}

}  // namespace rach
