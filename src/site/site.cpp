#include <algorithm>
#include <exception>
#include <optional>
#include <system_error>
#include <thread>

#include "site/generators.h"
#include "platform/usable_cores.h"

namespace rach::site {

namespace {

// Below that many games a site is done in a few milliseconds, less than starting threads costs.
constexpr std::size_t kGamesForThreads = 2000;

std::size_t ThreadsFor(const Player_& player, const SiteOptions& options) {
    if (options.threads == 1) return 1;
    std::size_t games = 0;
    for (const Tour_& tour : player.tours) games += tour.games.size();
    if (games < kGamesForThreads) return 1;
    const std::size_t cores = UsableCores();
    const std::size_t most = options.threads == 0 ? kMostSiteThreads : options.threads;
    return std::min(most, cores);
}

// A part of the site on a thread of its own (on the calling thread when none can be started);
// its failure is kept for the caller to tell in the order of the parts.
class Part {
public:
    template <typename Work>
    explicit Part(Work work, std::atomic<bool>* failed = nullptr) {
        auto run = [this, work, failed] {
            try {
                work();
            } catch (...) {
                failure_ = std::current_exception();
                if (failed) failed->store(true);
            }
        };
        try {
            thread_ = std::jthread(run);
        } catch (const std::system_error&) {
            run();
        }
    }
    Part(const Part&) = delete;
    Part& operator=(const Part&) = delete;

    // Waits for the part; its failure, if any.
    std::exception_ptr Finish() {
        if (thread_.joinable()) thread_.join();
        return failure_;
    }

private:
    std::exception_ptr failure_;
    std::jthread thread_;
};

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
    // The opponent pages' workers, ending while the state is written.
    RunWorkers workers(threads);
    std::atomic<bool> framesFailed{false};
    Part frames([&] { GenerateFrames(writer, player, dates, today, options); }, &framesFailed);
    Part stats([&] { GenerateStatsPages(writer, player, dates); });
    std::optional<Part> extras;
    if (options.extras) extras.emplace([&] { GenerateExtrasPages(writer, player, dates); });
    std::exception_ptr players;
    try {
        GeneratePlayersPages(writer, player, dates, &workers, &framesFailed);
    } catch (...) {
        players = std::current_exception();
    }
    // Every part stops before anything is told, then the first failure in the pages' order.
    const std::exception_ptr failures[] = {frames.Finish(), players, stats.Finish(),
                                           extras ? extras->Finish() : nullptr};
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

PageCounts GenerateSite(const std::string& startDirectory, const Player_& player,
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
