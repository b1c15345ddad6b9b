#pragma once
// A text file held in memory, read the way a C text stream is read: ReadLine takes a line, ReadInt
// is the "%d" conversion, and eof() is set only by an attempt to read past the last byte.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rach {

class TextStream {
public:
    explicit TextStream(std::string bytes) : bytes_(std::move(bytes)) {}

    bool eof() const { return eof_; }
    std::size_t position() const { return pos_; }
    std::string_view rest() const { return std::string_view(bytes_).substr(pos_); }
    // 1 + the number of line feeds before the read position.
    std::size_t lineNumber() const;

    // The bytes up to the next line feed (consumed, dropped) or to the end, trimmed of bytes of
    // value 32 or less at both ends.
    std::string_view ReadLineView();

    enum class IntResult { ok, noNumber, outOfRange };
    // "%d": skips white space, reads an optional sign and digits, stops before the first byte
    // that is not part of the number. A number outside 32 bits is reported, not wrapped.
    IntResult ReadInt(std::int32_t& value);

private:
    std::string bytes_;
    std::size_t pos_ = 0;
    bool eof_ = false;
    mutable std::size_t countedUpTo_ = 0;
    mutable std::size_t linesCounted_ = 1;
};

inline std::string ReadLine(TextStream& stream) { return std::string(stream.ReadLineView()); }

}  // namespace rach
