// The save's writer thread: pieces in order, a failure reaches the formatting side, and a save
// given up half-way stops the thread.

#include "model/overlapped_writer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace rach {
namespace {

TEST(OverlappedWriter, WritesEveryPieceInOrder) {
    std::string written;
    OverlappedWriter writer([&](std::string_view piece) { written.append(piece); });
    std::string expected;
    for (int i = 0; i < 1000; ++i) {
        const std::string piece = std::to_string(i) + ",";
        writer.Write(piece);
        expected += piece;
    }
    writer.Finish();
    EXPECT_EQ(written, expected);
}

TEST(OverlappedWriter, AFailureIsThrownToTheWritingSide) {
    int pieces = 0;
    OverlappedWriter writer([&](std::string_view) {
        if (++pieces == 3) throw std::runtime_error("dysk pełny");
    });
    EXPECT_THROW(
        {
            for (int i = 0; i < 100; ++i) writer.Write("x");
            writer.Finish();
        },
        std::runtime_error);
    EXPECT_EQ(pieces, 3) << "nothing written after the failure";
}

TEST(OverlappedWriter, GivenUpWithoutFinishTheThreadStops) {
    std::string written;
    {
        OverlappedWriter writer([&](std::string_view piece) { written.append(piece); });
        writer.Write("a");
    }
    EXPECT_EQ(written, "a");
}

}  // namespace
}  // namespace rach
