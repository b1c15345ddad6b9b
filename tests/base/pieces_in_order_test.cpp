// Pieces made on several threads at once: written whole and in their order, and a failure of
// any step stops the rest and reaches the caller.

#include "base/pieces_in_order.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace rach {
namespace {

// Pieces "0,", "1,", ... up to count; making piece n takes longer the smaller n % 7 is, so
// later pieces are often made before earlier ones.
class CountingSteps : public PieceSteps {
public:
    explicit CountingSteps(int count) : count_(count) {}

    bool Take(std::size_t worker) override {
        if (next_ == count_) return false;
        if (next_ == failingTake) throw std::runtime_error("brak pamięci");
        numbers_[worker] = next_++;
        return true;
    }
    std::string_view Make(std::size_t worker) override {
        const int number = numbers_[worker];
        if (number == failingMake) throw std::runtime_error("brak pamięci");
        std::this_thread::sleep_for(std::chrono::microseconds(50 * (7 - number % 7)));
        pieces_[worker] = std::to_string(number) + ",";
        return pieces_[worker];
    }
    void Write(std::string_view bytes) override {
        if (writes_++ == failingWrite) throw std::runtime_error("dysk pełny");
        written += bytes;
    }

    int failingTake = -1, failingMake = -1, failingWrite = -1;
    std::string written;

private:
    int count_;
    int next_ = 0;
    int writes_ = 0;
    std::array<int, 8> numbers_{};
    std::array<std::string, 8> pieces_;
};

std::string Expected(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += std::to_string(i) + ",";
    return text;
}

TEST(PiecesInOrder, EveryPieceIsWrittenOnceInItsOrder) {
    for (const std::size_t threads : {1u, 2u, 4u, 8u}) {
        CountingSteps steps(300);
        WritePiecesInOrder(steps, threads);
        EXPECT_EQ(steps.written, Expected(300)) << threads << " threads";
    }
    CountingSteps none(0);
    WritePiecesInOrder(none, 4);
    EXPECT_EQ(none.written, "");
}

// Pieces made before the failure may be written, none from the failed one on.
bool OnlyPiecesBefore(const std::string& written, int failed) {
    return Expected(failed).starts_with(written);
}

TEST(PiecesInOrder, AFailingStepStopsTheWritingAndIsThrown) {
    for (const std::size_t threads : {1u, 4u}) {
        CountingSteps write(100);
        write.failingWrite = 20;
        EXPECT_THROW(WritePiecesInOrder(write, threads), std::runtime_error);
        EXPECT_EQ(write.written, Expected(20)) << threads << " threads";

        CountingSteps make(100);
        make.failingMake = 30;
        EXPECT_THROW(WritePiecesInOrder(make, threads), std::runtime_error);
        EXPECT_TRUE(OnlyPiecesBefore(make.written, 30)) << make.written;

        CountingSteps take(100);
        take.failingTake = 40;
        EXPECT_THROW(WritePiecesInOrder(take, threads), std::runtime_error);
        EXPECT_TRUE(OnlyPiecesBefore(take.written, 40)) << take.written;
    }
}

}  // namespace
}  // namespace rach
