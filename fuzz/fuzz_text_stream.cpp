// The text stream that the database reader and the import read through, driven by arbitrary
// operations over arbitrary bytes, held in memory and read from a file alike. Every result, the
// end-of-file state and the line number must be those of a plain C text stream: ReadLine takes
// a line (both line reads alike), "%d" skips white space, takes a sign and digits, and looks
// past the last byte only when the number reaches it.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "base/text.h"
#include "base/text_stream.h"
#include "fuzz_common.h"

namespace {

using rach::TextStream;

// Runs one sequence of operations on three streams over the same bytes: a TextStream on a string,
// a TextStream on a FILE, and this slow, simple model that gives the expected answers. The input
// is split into operation bytes and text; each operation byte picks one call, made on all three
// before the next is chosen. The streams keep their position between calls, so a wrong amount
// consumed by one call can surface in a later one. End-of-file is compared after each step, the
// line number only when an operation asks for it.
class ReferenceStream {
public:
    explicit ReferenceStream(std::string bytes) : bytes_(std::move(bytes)) {}

    bool eof() const { return eof_; }
    std::size_t lineNumber() const {
        // Counted afresh from the bytes already consumed: with "a\nb" the answer is 1 until the
        // line feed is passed, then 2.
        std::size_t lines = 1;
        for (std::size_t i = 0; i < pos_; ++i) lines += bytes_[i] == '\n';
        return lines;
    }
    // getc past white space: the byte it stops at, or -1 at the end (which sets eof).
    int SkipBlanks() {
        while (pos_ < bytes_.size() && rach::IsBlank(bytes_[pos_])) ++pos_;
        if (pos_ < bytes_.size()) return static_cast<unsigned char>(bytes_[pos_]);
        eof_ = true;
        return -1;
    }
    std::string ReadLine() {
        const std::size_t end = bytes_.find('\n', pos_);
        std::string line;
        // Only a line with no line feed reaches the end. "ab\n" gives "ab" with eof still false;
        // the next call gives an empty line and sets eof.
        if (end == std::string::npos) {
            line = bytes_.substr(pos_);
            pos_ = bytes_.size();
            eof_ = true;
        } else {
            line = bytes_.substr(pos_, end - pos_);
            pos_ = end + 1;
        }
        return rach::Trim(line);
    }
    TextStream::IntResult ReadInt(std::int32_t& value) {
        // Past the end this gives -1, which fails the comparisons below, so the loops stop there
        // without bounds checks. The cast keeps bytes from 0x80 up from turning negative and
        // passing for the end.
        const auto at = [this](std::size_t i) {
            return i < bytes_.size() ? static_cast<int>(static_cast<unsigned char>(bytes_[i])) : -1;
        };
        while (at(pos_) == ' ' || (at(pos_) >= '\t' && at(pos_) <= '\r')) ++pos_;
        if (at(pos_) < 0) {
            eof_ = true;
            return TextStream::IntResult::noNumber;
        }
        const bool negative = at(pos_) == '-';
        // The sign stays consumed even when no digit follows: "-x" gives noNumber with the
        // position at x.
        if (at(pos_) == '-' || at(pos_) == '+') ++pos_;
        std::string digits;
        while (at(pos_) >= '0' && at(pos_) <= '9') digits += bytes_[pos_++];
        // "12" sets eof because the digits run to the end; "12\n" does not.
        if (at(pos_) < 0) eof_ = true;
        if (digits.empty()) return TextStream::IntResult::noNumber;
        // Leading zeros must not count towards the length, so "00000000005" is 5. Ten significant
        // digits at most keep stoll from overflowing.
        const std::size_t first = digits.find_first_not_of('0');
        const std::string significant = first == std::string::npos ? "0" : digits.substr(first);
        if (significant.size() > 10) return TextStream::IntResult::outOfRange;
        const long long magnitude = std::stoll(significant);
        const long long signedValue = negative ? -magnitude : magnitude;
        // Compared in 64 bits with the sign applied, so -2147483648 is accepted and 2147483648 is
        // not.
        if (signedValue < INT32_MIN || signedValue > INT32_MAX)
            return TextStream::IntResult::outOfRange;
        value = static_cast<std::int32_t>(signedValue);
        return TextStream::IntResult::ok;
    }

private:
    std::string bytes_;
    std::size_t pos_ = 0;
    bool eof_ = false;
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const std::size_t operationCount = in.ConsumeIntegralInRange<std::size_t>(0, 64);
    std::string operations = in.ConsumeBytesAsString(operationCount);
    const std::string bytes = in.ConsumeRemainingBytesAsString();

    // fmemopen may refuse a zero length, hence the temporary file for empty text. Otherwise the
    // FILE reads the buffer of bytes, which must stay unchanged and outlive it.
    std::unique_ptr<std::FILE, FileCloser> file(
        bytes.empty() ? std::tmpfile()
                      : fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb"));
    FUZZ_CHECK(file != nullptr);
    TextStream held(bytes);
    TextStream read(file.get());
    ReferenceStream reference(bytes);

    for (const char operation : operations) {
        // Without the cast, a negative char would give a negative remainder and fall to the
        // default case.
        switch (static_cast<unsigned char>(operation) % 5) {
            case 0: {
                const std::string expected = reference.ReadLine();
                FUZZ_CHECK(held.ReadLineView() == expected);
                FUZZ_CHECK(read.ReadLineView() == expected);
                break;
            }
            case 4: {
                const std::string expected = reference.ReadLine();
                FUZZ_CHECK(held.ReadLongLineView() == expected);
                FUZZ_CHECK(read.ReadLongLineView() == expected);
                break;
            }
            case 1: {
                std::int32_t expectedValue = 0, heldValue = 0, readValue = 0;
                const auto expected = reference.ReadInt(expectedValue);
                const auto heldResult = held.ReadInt(heldValue);
                const auto readResult = read.ReadInt(readValue);
                FUZZ_CHECK(heldResult == expected && readResult == expected);
                // The number is compared only on success; what a failed read leaves in its
                // argument is not checked.
                if (expected == TextStream::IntResult::ok)
                    FUZZ_CHECK(heldValue == expectedValue && readValue == expectedValue);
                break;
            }
            case 2: {
                const int expected = reference.SkipBlanks();
                FUZZ_CHECK(held.SkipWhile(rach::IsBlank) == expected &&
                           read.SkipWhile(rach::IsBlank) == expected);
                break;
            }
            default: {
                const std::size_t expected = reference.lineNumber();
                FUZZ_CHECK(held.lineNumber() == expected && read.lineNumber() == expected);
            }
        }
        FUZZ_CHECK(held.eof() == reference.eof() && read.eof() == reference.eof());
    }
    FUZZ_CHECK(!read.readError());
    return 0;
}
