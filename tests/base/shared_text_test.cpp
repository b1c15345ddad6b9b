// The opponents' shared texts: values like std::string, and copies made and dropped on several
// threads at once.

#include "base/shared_text.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace rach {
namespace {

TEST(SharedText, CopiesAreValuesComparedByTheirBytes) {
    const SharedText empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty, "");
    EXPECT_EQ(empty, SharedText(std::string()));

    SharedText a = "Jan Kowalski z długim nazwiskiem";
    SharedText b = a;
    EXPECT_TRUE(b.SharesWith(a));
    b = "Ewa";
    EXPECT_EQ(a, "Jan Kowalski z długim nazwiskiem");
    EXPECT_EQ(b, std::string("Ewa"));
    EXPECT_EQ(b, std::string_view("Ewa"));
    EXPECT_NE(a, b);
    EXPECT_LT(b, a);
    // Equal bytes, separate texts: still equal, and equal in a hashed set.
    const SharedText c(std::string(a.str()));
    EXPECT_FALSE(c.SharesWith(a));
    EXPECT_EQ(c, a);
    EXPECT_EQ(std::unordered_set<SharedText>({a, c}).size(), 1u);
    EXPECT_EQ(a + "!", "Jan Kowalski z długim nazwiskiem!");
    EXPECT_EQ("[" + b, "[Ewa");

    SharedText moved = std::move(a);
    EXPECT_EQ(moved, c);
    a = moved;  // a moved-from text takes a new value
    EXPECT_EQ(a, c);
    // Appending changes that copy alone.
    SharedText appended = a;
    appended += " II";
    EXPECT_EQ(appended, "Jan Kowalski z długim nazwiskiem II");
    EXPECT_EQ(a, c);
}

TEST(SharedText, CopiesComeAndGoOnSeveralThreadsAtOnce) {
    const SharedText text = "Przeciwnik wspólny wszystkim wątkom";
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&text] {
            std::vector<SharedText> copies;
            for (int i = 0; i < 20000; ++i) {
                copies.push_back(text);
                if (copies.size() > 64) copies.clear();
            }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(text, "Przeciwnik wspólny wszystkim wątkom");
}

// Texts cut from an arena's chunks are values as any other, outlive the arena (and the chunk
// its last text), and go on other threads than the one that made them; a long text takes a block
// of its own.
TEST(SharedText, TextsOfAnArenaOutliveItOnAnyThread) {
    std::vector<SharedText> texts;
    std::vector<std::string> expected;
    {
        SharedText::Arena arena;
        for (int i = 0; i < 5000; ++i) {
            expected.push_back("Turniej " + std::to_string(i) + std::string(i % 40, 'x'));
            texts.push_back(arena.Make(expected.back()));
        }
        expected.push_back(std::string(SharedText::Arena::kChunk, 'd'));
        texts.push_back(arena.Make(expected.back()));
        EXPECT_TRUE(arena.Make("").empty());
        // Equal to a heap text of the same bytes, and shared by its copies.
        EXPECT_EQ(texts[7], SharedText(expected[7]));
        EXPECT_TRUE(SharedText(texts[7]).SharesWith(texts[7]));
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(texts[i], expected[i]) << i;
        ASSERT_EQ(texts[i].size(), expected[i].size()) << i;
        ASSERT_EQ(texts[i].c_str()[texts[i].size()], '\0') << i;
    }
    // Dropped on two threads at once.
    std::vector<SharedText> odd, even;
    for (std::size_t i = 0; i < texts.size(); ++i) (i % 2 ? odd : even).push_back(texts[i]);
    texts.clear();
    std::thread dropOdd([&odd] { odd.clear(); });
    std::thread dropEven([&even] { even.clear(); });
    dropOdd.join();
    dropEven.join();
}

}  // namespace
}  // namespace rach
