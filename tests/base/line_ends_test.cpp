#include "base/line_ends.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace rach {
namespace {

TEST(FindLineEnds, FindsEveryLineFeedAndTellsHighBytesAtAnyLengthAndAlignment) {
    std::mt19937 random(35);
    for (int round = 0; round < 2000; ++round) {
        const std::size_t size = random() % 300;
        const std::size_t offset = random() % 64;  // the vector loads start anywhere
        std::string room(offset + size, 'x');
        const bool withHigh = round % 3 == 0;
        for (std::size_t i = offset; i < room.size(); ++i) {
            const unsigned pick = random() % 8;
            room[i] = pick == 0 ? '\n' : static_cast<char>('a' + pick);
        }
        if (withHigh && size > 0)
            room[offset + random() % size] = static_cast<char>(0x80 + random() % 128);
        std::vector<std::uint32_t> expected;
        for (std::size_t i = 0; i < size; ++i)
            if (room[offset + i] == '\n') expected.push_back(static_cast<std::uint32_t>(i));
        std::vector<std::uint32_t> ends(size + 1);
        const LineEnds found = FindLineEnds(room.data() + offset, size, ends.data());
        ends.resize(found.count);
        EXPECT_EQ(ends, expected) << size << " at " << offset;
        EXPECT_EQ(found.highBytes, withHigh && size > 0) << size << " at " << offset;
    }
}

}  // namespace
}  // namespace rach
