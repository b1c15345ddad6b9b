#include <array>
#include <atomic>
#include <exception>
#include <functional>
#include <system_error>
#include <thread>
#include <vector>

#include "base/worker_pool.h"
#include "platform/file_io.h"
#include "platform/usable_cores.h"
#include "site/generators.h"

namespace rach::site {

namespace {

// Below that many games a site is done in a few milliseconds, less than starting threads costs.
constexpr std::size_t kGamesForThreads = 2000;

std::size_t ThreadsFor(const Player_& player, const SiteOptions& options) {
    if (options.threads == 1) return 1;
    std::size_t games = 0;
    for (const Tour_& tour : player.tours) games += tour.games.size();
    if (games < kGamesForThreads) return 1;
    const std::size_t most = options.threads == 0 ? kMostSiteThreads : options.threads;
    return rach::ThreadsFor(most, 1, most);
}

}  // namespace

void GenerateSite(const SiteWriter& writer, const Player_& player, const RegionalDates& dates,
                  DateTime today, const SiteOptions& options) {
    const std::size_t threads = ThreadsFor(player, options);
    if (threads == 1) {
        GenerateFrames(writer, player, dates, today, options);
        GeneratePlayersPages(writer, player, dates);
        GenerateStatsPages(writer, player, dates);
        if (options.extras)
            GenerateExtrasPages(writer, player, dates);
        else
            RemoveExtrasPages(writer);
        writer.WriteSiteState();
        return;
    }
    // Every part's pages go below the root: made once, before any of them asks for it.
    writer.CreateDirectory("");
    // The opponent pages' workers, ending while the state is written. They write pages, as the
    // one thread that wrote them did: the signals that end the program come to the calling
    // thread.
    WorkerPool workers(threads, StartThreadsWithoutEndingSignals);
    // The other parts, each on a thread of its own beside the opponent pages (on the calling
    // thread, after them, where no thread could be started). Each keeps its failure, to be told
    // in the pages' order.
    std::atomic<bool> framesFailed{false};
    const std::array<std::function<void()>, 3> parts = {
        [&] { GenerateFrames(writer, player, dates, today, options); },
        [&] { GenerateStatsPages(writer, player, dates); },
        [&] { GenerateExtrasPages(writer, player, dates); },
    };
    std::array<std::exception_ptr, parts.size()> partFailures;
    const std::size_t partCount = options.extras ? parts.size() : parts.size() - 1;
    std::atomic<std::size_t> nextPart{0};
    const auto doParts = [&] {
        for (std::size_t part; (part = nextPart.fetch_add(1)) < partCount;) {
            try {
                parts[part]();
            } catch (...) {
                partFailures[part] = std::current_exception();
                if (part == 0) framesFailed.store(true);
            }
        }
    };
    // One thread starts the others and does a part itself: the calling thread pays for one
    // thread's start, not for each, and goes on to the opponent pages at once.
    std::jthread partStarter;
    try {
        partStarter = std::jthread([&] {
            std::vector<std::jthread> others;
            AddThreads(others, 1, partCount, [&](std::size_t) { doParts(); });
            doParts();
        });
    } catch (const std::system_error&) {
        // Done below by the calling thread.
    }
    std::exception_ptr players;
    try {
        GeneratePlayersPages(writer, player, dates, &workers, &framesFailed);
    } catch (...) {
        players = std::current_exception();
    }
    doParts();
    if (partStarter.joinable()) partStarter.join();
    // Every part stops before anything is told, then the first failure in the pages' order.
    const std::exception_ptr failures[] = {partFailures[0], players, partFailures[1],
                                           partFailures[2]};
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
    workers.End();
    if (!options.extras) RemoveExtrasPages(writer);
    writer.WriteSiteState();
}

std::vector<std::string> SitePageNames(const Player_& player) {
    std::vector<std::string> names;
    AddFramePageNames(names);
    AddPlayersPageNames(player, names);
    AddStatsPageNames(names);
    AddExtrasPageNames(names);
    names.emplace_back(kSiteStatePath);
    return names;
}

PageCounts GenerateSite(const std::filesystem::path& startDirectory, const Player_& player,
                        const RegionalDates& dates, DateTime today, const SiteOptions& options) {
    const SiteWriter writer(startDirectory, player.directory);
    try {
        GenerateSite(writer, player, dates, today, options);
    } catch (...) {
        writer.RemoveFoldersLeftEmpty();
        throw;
    }
    return writer.counts();
}

}  // namespace rach::site
