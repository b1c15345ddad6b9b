#include "base/text_stream.h"

#include <algorithm>
#include <cstring>

#include "base/text.h"

namespace rach {

namespace {
constexpr std::size_t kChunk = std::size_t{256} << 10;
// Room kept beyond a chunk for the unread rest of the one before and the bytes kept, so the
// buffer keeps its size (lines longer than this make it grow).
constexpr std::size_t kCarryRoom = kChunk / 4;
}  // namespace

bool TextStream::Refill() {
    if (sourceDone_) return false;
    const std::size_t drop = std::min(pos_, keepFrom_ > dropped_ ? keepFrom_ - dropped_ : 0);
    buffer_.erase(0, drop);
    dropped_ += drop;
    pos_ -= drop;
    const std::size_t old = buffer_.size();
    if (buffer_.capacity() < old + kChunk) buffer_.reserve(old + kChunk + kCarryRoom);
    buffer_.resize(old + kChunk);
    const std::size_t got = std::fread(buffer_.data() + old, 1, kChunk, source_);
    buffer_.resize(old + got);
    if (got < kChunk) {
        sourceDone_ = true;
        readError_ = std::ferror(source_) != 0;
    }
    return got > 0;
}

void TextStream::Restart(std::size_t position, std::size_t linesBefore) {
    buffer_.clear();
    pos_ = 0;
    dropped_ = position;
    keepFrom_ = kNoPosition;
    linesBefore_ = linesBefore;
    eof_ = false;
    sourceDone_ = source_ == nullptr;
}

int TextStream::Peek() {
    while (pos_ >= buffer_.size())
        if (!Refill()) return -1;
    return static_cast<unsigned char>(buffer_[pos_]);
}

std::string_view TextStream::ReadLineViewSlow() {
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
            ++linesBefore_;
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

TextStream::IntResult TextStream::ReadIntSlow(std::int32_t& value) {
    int c = Peek();
    while (c >= 0 && IsBlank(static_cast<char>(c))) {
        if (c == '\n') ++linesBefore_;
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
