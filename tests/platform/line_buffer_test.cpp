// What a stream through a LineBuffer hands on: whole lines as they end, the rest when flushed,
// and a failure that the stream reports.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/line_buffer.h"

namespace rach {
namespace {

using Writes = std::vector<std::string>;

TEST(LineBuffer, HandsOnWholeLinesAsTheyEndAndTheRestWhenFlushed) {
    const struct {
        std::vector<std::string> pieces;  // each written with <<
        Writes beforeFlush;
        Writes afterFlush;
    } cases[] = {
        // A Polish letter split between two pieces reaches the writer whole.
        {{"zaż", "\xc3", "\xb3\xc5\x82\xc4\x87\n"}, {"zażółć\n"}, {"zażółć\n"}},
        {{"rachowniki-cli: ", "błąd", "\n"},
         {"rachowniki-cli: błąd\n"},
         {"rachowniki-cli: błąd\n"}},
        // Lines ended in one piece go together; the unended rest waits for the flush.
        {{"a\nb\nc"}, {"a\nb\n"}, {"a\nb\n", "c"}},
        {{"bez końca"}, {}, {"bez końca"}},
        {{"\n", "\n"}, {"\n", "\n"}, {"\n", "\n"}},
        {{}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.pieces));
        Writes writes;
        LineBuffer buffer([&](std::string_view text) {
            writes.emplace_back(text);
            return true;
        });
        std::ostream stream(&buffer);
        for (const std::string& piece : c.pieces) stream << piece;
        EXPECT_EQ(writes, c.beforeFlush);
        stream.flush();
        EXPECT_EQ(writes, c.afterFlush);
        EXPECT_TRUE(stream.good());
    }
}

TEST(LineBuffer, AWriteThatFailsFailsTheStreamAndNothingMoreIsWritten) {
    int calls = 0;
    LineBuffer buffer([&](std::string_view) {
        ++calls;
        return false;
    });
    std::ostream stream(&buffer);
    stream << "niezapisane\n";
    EXPECT_FALSE(stream.good());
    stream.clear();
    stream << "dalej\n" << std::flush;
    EXPECT_FALSE(stream.good());
    EXPECT_EQ(calls, 1);
}

TEST(LineBuffer, AFlushThatFailsFailsTheStream) {
    LineBuffer buffer([](std::string_view) { return false; });
    std::ostream stream(&buffer);
    stream << "bez końca wiersza";
    EXPECT_TRUE(stream.good()) << "nothing written yet";
    stream.flush();
    EXPECT_TRUE(stream.bad());
}

}  // namespace
}  // namespace rach
