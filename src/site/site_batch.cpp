/*
 * Shares out the sites of many players among pool threads. SiteRootGroups puts players whose
 * folders may overlap into one group, and a group is the unit of work: a single thread writes its
 * sites in turn. The threads share the result vectors without a lock, because a task writes only
 * at the indexes of its own group's players. An exception from one site becomes text at that
 * player's index, and the loop goes on to the next.
 */
#include "site/site_batch.h"

#include <algorithm>
#include <exception>
#include <new>
#include <numeric>
#include <optional>

#include "base/text.h"
#include "base/worker_pool.h"

namespace rach::site {

namespace {

std::string FailureText(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        return kOutOfMemoryText;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "nieznany błąd";
    }
}

// The groups in the order the threads take them: the most games first, so that no large site
// is left to one thread at the end while the others wait. Equal ones keep their order.
std::vector<std::size_t> LargestFirst(const std::vector<std::vector<std::size_t>>& groups,
                                      const std::vector<const Player_*>& players) {
    std::vector<std::size_t> games(groups.size(), 0);
    // A tour weighs one more than its games, so tours of 3 and 0 games give 4 + 1 = 5.
    for (std::size_t group = 0; group < groups.size(); ++group)
        for (const std::size_t i : groups[group])
            for (const Tour_& tour : players[i]->tours) games[group] += tour.games.size() + 1;
    std::vector<std::size_t> order(groups.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return games[a] > games[b]; });
    return order;
}

}  // namespace

std::vector<std::string> GenerateSites(const std::filesystem::path& startDirectory,
                                       const std::vector<const Player_*>& players,
                                       const RegionalDates& dates, DateTime today,
                                       const SiteOptions& options, std::size_t jobs,
                                       std::vector<PageCounts>* pages) {
    const std::vector<std::vector<std::size_t>> groups = SiteRootGroups(players);
    const std::vector<std::size_t> order = LargestFirst(groups, players);
    std::vector<std::string> failures(players.size());
    if (pages) pages->assign(players.size(), PageCounts{});
    // One thread per group at most: 8 jobs for 3 groups give 3. The inner max keeps the upper
    // bound at 1 when there are no groups.
    const std::size_t threads =
        std::clamp<std::size_t>(jobs, 1, std::max<std::size_t>(groups.size(), 1));
    // Sites done side by side use the cores already: each of them on its one thread.
    SiteOptions siteOptions = options;
    if (threads > 1) siteOptions.threads = 1;
    const WorkerPool::Work generateGroup = [&](std::size_t, std::size_t next) {
        for (const std::size_t i : groups[order[next]]) {
            // Declared outside the try so that the handler can reach it. It stays empty when its
            // constructor throws, and then there are no counts to copy.
            std::optional<SiteWriter> writer;
            try {
                writer.emplace(startDirectory, players[i]->directory);
                GenerateSite(*writer, *players[i], dates, today, siteOptions);
            } catch (...) {
                if (writer) writer->RemoveFoldersLeftEmpty();
                failures[i] = FailureText(std::current_exception());
                // An empty text means success to the caller, so a failure without a message needs
                // one.
                if (failures[i].empty()) failures[i] = "nieznany błąd";
            }
            if (pages && writer) (*pages)[i] = writer->counts();
        }
    };
    WorkerPool(threads).Run(groups.size(), 1, generateGroup);
    return failures;
}

}  // namespace rach::site
