#include "base/text_stream.h"

#include <algorithm>
#include <cstring>

#include "base/text.h"

namespace rach {

namespace {
constexpr std::size_t kChunk = std::size_t{1} << 20;
}  // namespace

bool TextStream::Refill() {
    if (sourceDone_) return false;
    // Drop what has been read, counting its line feeds first.
    lineNumber();
    buffer_.erase(0, pos_);
    counted_ -= pos_;
    pos_ = 0;
    const std::size_t old = buffer_.size();
    buffer_.resize(old + kChunk);
    const std::size_t got = std::fread(buffer_.data() + old, 1, kChunk, source_);
    buffer_.resize(old + got);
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

bool TextStream::OnlyBlanksLeft() {
    std::size_t p = pos_;
    for (;;) {
        for (; p < buffer_.size(); ++p)
            if (!IsSpaceOrControl(buffer_[p])) return false;
        const std::size_t offset = p - pos_;
        if (!Refill()) return true;
        p = pos_ + offset;
    }
}

std::string_view TextStream::ReadLineView() {
    std::size_t searched = pos_;
    for (;;) {
        const void* newline =
            searched < buffer_.size()
                ? std::memchr(buffer_.data() + searched, '\n', buffer_.size() - searched)
                : nullptr;
        if (newline) {
            const std::size_t end =
                static_cast<std::size_t>(static_cast<const char*>(newline) - buffer_.data());
            const std::string_view line(buffer_.data() + pos_, end - pos_);
            pos_ = end + 1;
            return TrimView(line);
        }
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
    // Most numbers lie within the buffer with a byte after them: read those in place. Nine
    // digits cannot leave 32 bits; anything longer, or a number that reaches the buffer's end,
    // takes the general way below.
    const char* const data = buffer_.data();
    const char* const end = data + buffer_.size();
    const char* p = data + std::min(pos_, buffer_.size());
    while (p < end && IsBlank(*p)) ++p;
    pos_ = static_cast<std::size_t>(p - data);
    if (p < end) {
        const bool negative = *p == '-';
        const char* digit = p + (negative || *p == '+' ? 1 : 0);
        const char* const first = digit;
        std::uint32_t magnitude = 0;
        for (; digit < end && digit - first < 9; ++digit) {
            const auto d = static_cast<unsigned char>(*digit - '0');
            if (d > 9) break;
            magnitude = magnitude * 10 + d;
        }
        if (digit > first && digit<end&& static_cast<unsigned char>(*digit - '0')> 9) {
            pos_ = static_cast<std::size_t>(digit - data);
            const auto magnitudeValue = static_cast<std::int32_t>(magnitude);
            value = negative ? -magnitudeValue : magnitudeValue;
            return IntResult::ok;
        }
    }
    int c = Peek();
    while (c >= 0 && IsBlank(static_cast<char>(c))) {
        ++pos_;
        c = Peek();
    }
    if (c < 0) {
        eof_ = true;
        return IntResult::noNumber;
    }
    // The number is read whole from the buffer: refill while it runs into the buffer's end.
    const auto scanHere = [this] {
        return ScanSignedDigits(std::string_view(buffer_).substr(pos_));
    };
    SignedDigits scan = scanHere();
    while (pos_ + scan.end == buffer_.size() && Refill()) scan = scanHere();
    // The conversion looked past the last byte for more digits. Like the C conversion, a sign
    // is consumed even when no digit follows it.
    if (pos_ + scan.end == buffer_.size()) eof_ = true;
    pos_ += scan.end;
    if (!scan.hasDigits()) return IntResult::noNumber;
    if (!scan.inRange) return IntResult::outOfRange;
    value = scan.value;
    return IntResult::ok;
}

}  // namespace rach
