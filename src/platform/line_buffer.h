#pragma once
// A stream buffer that hands on what is written to it one whole line at a time: a console that
// takes text in calls of its own shows a character whose bytes came in two calls as two wrong
// ones.

#include <functional>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>

namespace rach {

class LineBuffer : public std::streambuf {
public:
    // Writes the text whole; false when it could not.
    using Write = std::function<bool(std::string_view text)>;
    explicit LineBuffer(Write write) : write_(std::move(write)) {}

protected:
    // Each line goes as soon as its "\n" comes; a flush also sends what has no "\n" yet. After a
    // failed write the stream fails, as it would on a file it could not write.
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    bool Send(std::size_t count);

    Write write_;
    std::string pending_;
    bool failed_ = false;
};

}  // namespace rach
