// The open-addressing index: every value found again after any number of growths, also when
// hashes collide and probing runs past the last slot; never more than half full.

#include "base/open_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace rach {
namespace {

// Slots hold a number from 1 on (0 free); the hash is chosen by the test.
struct Numbers {
    std::size_t (*hash)(std::uint32_t);
    static bool IsFree(std::uint32_t slot) { return slot == 0; }
    std::size_t HashOf(std::uint32_t slot) const { return hash(slot); }
};

std::size_t Spread(std::uint32_t n) { return n * std::size_t{0x9E3779B97F4A7C15u}; }
std::size_t AllAlike(std::uint32_t) { return 7; }
// Near the top of any table: probing runs on past the last slot to the first ones.
std::size_t AtTheEnd(std::uint32_t n) { return ~std::size_t{0} - n % 3; }

using Table = OpenTable<std::uint32_t, Numbers>;

std::uint32_t& Place(Table& table, std::uint32_t n, std::size_t (*hash)(std::uint32_t)) {
    return table.Place(hash(n), [n](std::uint32_t slot) { return slot == n; });
}
const std::uint32_t* Find(const Table& table, std::uint32_t n, std::size_t (*hash)(std::uint32_t)) {
    return table.Find(hash(n), [n](std::uint32_t slot) { return slot == n; });
}

TEST(OpenTable, EveryValueIsFoundAgainAfterEachGrowthWhateverItsHash) {
    for (const auto hash : {&Spread, &AllAlike, &AtTheEnd}) {
        Table table(0, 16, Numbers{hash});
        constexpr std::uint32_t kCount = 600;
        for (std::uint32_t n = 1; n <= kCount; ++n) {
            std::uint32_t& slot = Place(table, n, hash);
            ASSERT_EQ(slot, 0u) << n;  // not there yet: the free slot it belongs in
            slot = n;
            ASSERT_LE(2 * table.size(), table.slotCount());
        }
        EXPECT_EQ(table.size(), kCount);
        for (std::uint32_t n = 1; n <= kCount; ++n) {
            ASSERT_EQ(Place(table, n, hash), n) << n;  // there: its own slot
            const std::uint32_t* found = Find(table, n, hash);
            ASSERT_NE(found, nullptr) << n;
            EXPECT_EQ(*found, n);
        }
        EXPECT_EQ(table.size(), kCount);  // finding again fills nothing
        EXPECT_EQ(Find(table, kCount + 1, hash), nullptr);
        EXPECT_EQ(Find(table, 0xFFFFFFF, hash), nullptr);
    }
}

TEST(OpenTable, RoomForTheExpectedValuesIsMadeAtOnce) {
    const struct {
        std::size_t expected, leastSlots, slots;
    } cases[] = {
        {0, 16, 16}, {7, 16, 16}, {8, 16, 32}, {0, 1000, 1024}, {1000, 16, 2048},
    };
    for (const auto& c : cases) {
        Table table(c.expected, c.leastSlots, Numbers{&Spread});
        EXPECT_EQ(table.slotCount(), c.slots) << c.expected << " " << c.leastSlots;
        for (std::uint32_t n = 1; n <= c.expected; ++n) Place(table, n, &Spread) = n;
        EXPECT_EQ(table.slotCount(), c.slots) << "grown for what was expected";
    }
}

}  // namespace
}  // namespace rach
