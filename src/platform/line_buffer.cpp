/*
 * Gathers written bytes in pending_ and hands them to write_ up to the last newline, while sync
 * sends the rest. A failed write sets failed_, which nothing here clears, so later writes fail
 * too.
 */
#include "platform/line_buffer.h"

namespace rach {

bool LineBuffer::Send(std::size_t count) {
    if (count == 0 || failed_) return !failed_;
    failed_ = !write_(std::string_view(pending_).substr(0, count));
    pending_.erase(0, count);
    return !failed_;
}

std::streamsize LineBuffer::xsputn(const char* text, std::streamsize count) {
    if (failed_) return 0;
    pending_.append(text, static_cast<std::size_t>(count));
    // With "ab\ncd" pending, lastEnd is 2: three bytes go out and "cd" waits.
    const std::size_t lastEnd = pending_.rfind('\n');
    if (lastEnd != std::string::npos && !Send(lastEnd + 1)) return 0;
    return count;
}

LineBuffer::int_type LineBuffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return failed_ ? c : traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

int LineBuffer::sync() { return Send(pending_.size()) ? 0 : -1; }

}  // namespace rach
