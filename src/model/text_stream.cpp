#include "model/text_stream.h"

#include <algorithm>
#include <cstring>

#include "model/text.h"

namespace rach {

namespace {
bool IsCSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
}  // namespace

std::size_t TextStream::lineNumber() const {
    // Counted incrementally: error messages ask for it once, but stay cheap if asked often.
    if (pos_ < countedUpTo_) {
        countedUpTo_ = 0;
        linesCounted_ = 1;
    }
    linesCounted_ += static_cast<std::size_t>(
        std::count(bytes_.begin() + static_cast<std::ptrdiff_t>(countedUpTo_),
                   bytes_.begin() + static_cast<std::ptrdiff_t>(pos_), '\n'));
    countedUpTo_ = pos_;
    return linesCounted_;
}

std::string_view TextStream::ReadLineView() {
    const std::size_t size = bytes_.size();
    const char* begin = bytes_.data() + pos_;
    const void* newline = pos_ < size ? std::memchr(begin, '\n', size - pos_) : nullptr;
    std::string_view line;
    if (newline) {
        const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(newline) - bytes_.data());
        line = std::string_view(begin, end - pos_);
        pos_ = end + 1;
    } else {
        line = std::string_view(begin, size - pos_);
        pos_ = size;
        eof_ = true;
    }
    return TrimView(line);
}

TextStream::IntResult TextStream::ReadInt(std::int32_t& value) {
    const std::size_t size = bytes_.size();
    while (pos_ < size && IsCSpace(static_cast<unsigned char>(bytes_[pos_]))) ++pos_;
    if (pos_ == size) {
        eof_ = true;
        return IntResult::noNumber;
    }
    std::size_t p = pos_;
    const bool negative = bytes_[p] == '-';
    if (bytes_[p] == '-' || bytes_[p] == '+') ++p;
    const std::size_t firstDigit = p;
    std::int64_t magnitude = 0;
    bool overflow = false;
    while (p < size && bytes_[p] >= '0' && bytes_[p] <= '9') {
        if (!overflow) {
            magnitude = magnitude * 10 + (bytes_[p] - '0');
            if (magnitude > 2147483648LL) overflow = true;
        }
        ++p;
    }
    if (p == firstDigit) return IntResult::noNumber;
    if (p == size) eof_ = true;  // the conversion looked past the last byte for more digits
    pos_ = p;
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    if (overflow || signedValue > 2147483647LL) return IntResult::outOfRange;
    value = static_cast<std::int32_t>(signedValue);
    return IntResult::ok;
}

}  // namespace rach
