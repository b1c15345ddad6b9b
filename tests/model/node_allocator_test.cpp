// The records' chains share one node allocator: nodes move between any two chains, copies are
// independent values, and chains are made and destroyed on several threads at once.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "model/node_allocator.h"
#include "model/records.h"

namespace rach {
namespace {

// The opponent's rank follows from the round, 101 for round 1, so games of different rounds are
// never equal even with the same opponent.
Game_ G(int round, std::string opponent) {
    return Game_{.opponent = std::move(opponent),
                 .round = round,
                 .opponentRank = 100 + round,
                 .score = 300,
                 .opponentScore = 200};
}

// Splicing relinks a node without copying it, so its memory must not depend on the chain it was
// made in.
TEST(NodeAllocator, NodesSplicedToAnotherChainOutliveTheFirst) {
    Games kept;
    const Game_* moved = nullptr;
    {
        Games source{G(1, "Jan Kowalski z dlugim nazwiskiem"), G(2, "Ewa")};
        moved = &source.front();
        // Moves the first node only; "Ewa" stays behind and is destroyed with its chain at the end
        // of the block.
        kept.splice(kept.end(), source, source.begin());
    }
    ASSERT_EQ(kept.size(), 1u);
    // The same address as before shows that the node itself moved, not a copy of its game.
    EXPECT_EQ(&kept.front(), moved);
    EXPECT_EQ(kept.front(), G(1, "Jan Kowalski z dlugim nazwiskiem"));
}

TEST(NodeAllocator, CopiesAreIndependentValues) {
    Tour_ tour{.name = "T", .date = 1.0, .rank = 5, .games = {G(1, "A"), G(2, "B")}};
    Tour_ copy = tour;
    EXPECT_EQ(copy, tour);
    copy.games.front().score = 1;
    copy.games.push_back(G(3, "C"));
    EXPECT_EQ(tour.games.front().score, 300);
    EXPECT_EQ(tour.games.size(), 2u);
    // Takes over the copy's two original games and the one added.
    Tour_ moved = std::move(copy);
    EXPECT_EQ(moved.games.size(), 3u);
}

// A load while other records live (the window opening another folder, then letting the first
// go) takes the nodes freed before it again rather than new memory each time.
TEST(NodeAllocator, ALoadWhileOtherNodesLiveReusesTheNodesFreedBeforeIt) {
#ifdef RACHOWNIKI_STD_NODE_ALLOCATOR
    GTEST_SKIP() << "sanitizer builds take every node from the heap";
#else
    const Games alive{G(0, "zostaje")};  // the size's slabs are not released
    const auto load = [] {
        Games games;
        const node_pool::ThreadRuns runs;  // as the reader's threads make them
        for (int g = 0; g < 20'000; ++g) games.push_back(G(g, ""));
        return games;
    };
    std::set<const Game_*> first;
    {
        const Games games = load();
        for (const Game_& game : games) first.insert(&game);
    }
    for (int pass = 0; pass < 3; ++pass) {
        const Games games = load();
        std::size_t reused = 0;
        for (const Game_& game : games) reused += first.contains(&game);
        EXPECT_EQ(reused, games.size()) << "pass " << pass;
    }
#endif
}

// Records freed many at a time (a database closed, or cleared on a thread that gathers
// nothing) are taken again by the threads of the next load, in batches: a node freed goes to one
// thread, never to two.
TEST(NodeAllocator, NodesFreedTogetherAreTakenAgainByOneThreadEach) {
#ifdef RACHOWNIKI_STD_NODE_ALLOCATOR
    GTEST_SKIP() << "sanitizer builds take every node from the heap";
#else
    const Games alive{G(0, "zostaje")};  // the size's slabs are not released
    constexpr int kThreads = 6;
    constexpr int kGames = 30'000;
    for (const bool gathered : {true, false}) {
        std::set<const Game_*> freed;
        {
            Players players(1);
            Games& games = players.front().tours.emplace_back().games;
            for (int g = 0; g < kThreads * kGames + 7; ++g) games.push_back(G(g, ""));
            for (const Game_& game : games) freed.insert(&game);
            if (!gathered) games.clear();
        }
        std::vector<Games> loaded(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&loaded, t] {
                const node_pool::ThreadRuns runs;
                for (int g = 0; g < kGames; ++g) loaded[t].push_back(G(g, ""));
            });
        for (std::thread& thread : threads) thread.join();
        // A thread's last batch may be left half used while another takes new memory.
        std::set<const Game_*> taken;
        std::size_t reused = 0;
        for (const Games& games : loaded)
            for (const Game_& game : games) {
                reused += freed.contains(&game);
                ASSERT_TRUE(taken.insert(&game).second) << "a node handed out twice " << gathered;
            }
        EXPECT_GT(reused, freed.size() * 3 / 4) << gathered;
        // The rest, freed one at a time, taken again on this thread.
        Games more;
        for (int g = 0; g < 1000; ++g) more.push_back(G(g, ""));
        for (const Game_& game : more)
            ASSERT_TRUE(taken.insert(&game).second) << "a node handed out twice " << gathered;
    }
#endif
}

// The last node of a size given back returns that size's memory; the next chains start anew.
TEST(NodeAllocator, ChainsMadeAgainAfterEveryNodeIsFreed) {
    // The players are destroyed at the end of a pass, so the next one allocates after all 4000
    // games and their tournaments were freed.
    for (int pass = 0; pass < 3; ++pass) {
        Players players(2);
        for (Player_& player : players)
            for (int t = 0; t < 50; ++t) {
                Tour_& tour = player.tours.emplace_back();
                for (int g = 0; g < 40; ++g) tour.games.push_back(G(g, std::to_string(t)));
            }
        long sum = 0;
        for (const Player_& player : players)
            for (const Tour_& tour : player.tours)
                for (const Game_& game : tour.games) sum += game.round;
        // Rounds 0 to 39 add up to 780 in each of 100 tournaments, 78,000 together; a lost or
        // overwritten node would change the sum.
        EXPECT_EQ(sum, 2 * 50 * (39 * 40 / 2));
    }
}

TEST(NodeAllocator, ThreadsMakeAndFreeChainsAtOnce) {
    constexpr int kThreads = 8;
    constexpr int kGames = 20000;
    // Chains made here are freed by the threads, chains made by the threads freed here.
    std::vector<Games> handedOver(kThreads);
    for (Games& games : handedOver)
        for (int g = 0; g < kGames; ++g) games.push_back(G(g, "odkad"));
    std::vector<Games> madeThere(kThreads);
    // Each thread writes only the element at its own index, so these vectors need no lock.
    std::vector<int> wrong(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            Games own;
            for (int g = 0; g < kGames; ++g) {
                own.push_back(G(g, "watek " + std::to_string(t)));
                // Frees nodes between allocations. Rounds 0, 3, up to 19998 each drop the oldest
                // game, 6667 in all, which leaves rounds 6667 to 19999.
                if (g % 3 == 0) own.pop_front();
            }
            for (const Game_& game : own)
                if (game.opponent != "watek " + std::to_string(t)) ++wrong[t];
            handedOver[t].clear();
            madeThere[t] = std::move(own);
        });
    // The results may be read only after every thread has ended.
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(wrong[t], 0) << t;
        EXPECT_TRUE(handedOver[t].empty());
        // (20000 + 2) / 3 is 6667 in whole numbers, so 13,333 games are left.
        EXPECT_EQ(madeThere[t].size(), static_cast<std::size_t>(kGames - (kGames + 2) / 3)) << t;
        // Games are added at the back and dropped at the front, so the rounds must still rise; a
        // node linked into the wrong chain would break the order.
        int previous = -1;
        for (const Game_& game : madeThere[t]) {
            EXPECT_GT(game.round, previous);
            previous = game.round;
        }
    }
}

}  // namespace
}  // namespace rach
