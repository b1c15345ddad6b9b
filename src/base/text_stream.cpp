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
    std::memmove(buffer_.data(), buffer_.data() + drop, end_ - drop);
    end_ -= drop;
    dropped_ += drop;
    pos_ -= drop;
    // The room grows only for long lines; it is never cleared again.
    if (buffer_.size() < end_ + kChunk) buffer_.resize(end_ + kChunk + kCarryRoom);
    const std::size_t got = std::fread(buffer_.data() + end_, 1, kChunk, source_);
    end_ += got;
    if (got < kChunk) {
        sourceDone_ = true;
        readError_ = std::ferror(source_) != 0;
    }
    return got > 0;
}

void TextStream::Restart(std::size_t position, std::size_t linesBefore) {
    end_ = 0;
    pos_ = 0;
    dropped_ = position;
    keepFrom_ = kNoPosition;
    linesBefore_ = linesBefore;
    eof_ = false;
    sourceDone_ = source_ == nullptr;
}

int TextStream::Peek() {
    while (pos_ >= end_)
        if (!Refill()) return -1;
    return static_cast<unsigned char>(buffer_[pos_]);
}

std::string_view TextStream::ReadLineViewSlow() {
    std::size_t searched = pos_;
    for (;;) {
        const void* newline = searched < end_
                                  ? std::memchr(buffer_.data() + searched, '\n', end_ - searched)
                                  : nullptr;
        if (newline) {
            const std::size_t end =
                static_cast<std::size_t>(static_cast<const char*>(newline) - buffer_.data());
            const std::string_view line(buffer_.data() + pos_, end - pos_);
            pos_ = end + 1;
            ++linesBefore_;
            return TrimView(line);
        }
        const std::size_t offset = end_ - pos_;
        if (!Refill()) break;
        searched = pos_ + offset;
    }
    const std::string_view line(buffer_.data() + pos_, end_ - pos_);
    pos_ = end_;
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
        return ScanSignedDigits(std::string_view(buffer_.data() + pos_, end_ - pos_));
    };
    SignedDigits scan = scanHere();
    while (pos_ + scan.end == end_ && Refill()) scan = scanHere();
    // The conversion looked past the last byte for more digits. Like the C conversion, a sign
    // is consumed even when no digit follows it.
    if (pos_ + scan.end == end_) eof_ = true;
    pos_ += scan.end;
    if (!scan.hasDigits()) return IntResult::noNumber;
    if (!scan.inRange) return IntResult::outOfRange;
    value = scan.value;
    return IntResult::ok;
}

}  // namespace rach
