#include "site/site_batch.h"

#include <algorithm>
#include <exception>
#include <map>
#include <new>
#include <numeric>
#include <optional>

#include "base/text.h"
#include "base/worker_pool.h"

namespace rach::site {

namespace {

// Windows-1250 letters in one case, so that directories a case-blind file system takes for one
// fall in one group (grouping too much costs only time).
unsigned char FoldCase(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 0x20);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 0x20);
    switch (c) {
        case 0x8A:
        case 0x8C:
        case 0x8D:
        case 0x8E:
        case 0x8F: return static_cast<unsigned char>(c + 0x10);
        case 0xA3: return 0xB3;
        case 0xA5: return 0xB9;
        case 0xAA: return 0xBA;
        case 0xAF: return 0xBF;
        case 0xBC: return 0xBE;
        default: return c;
    }
}

// The parts of a directory text as a file system might take them: case folded, without "."
// and empty parts, nor the dots and blanks Windows drops at a part's end.
std::vector<std::string> RootParts(const std::string& directory) {
    std::vector<std::string> parts;
    std::string part;
    const auto finish = [&] {
        while (!part.empty() && (part.back() == '.' || part.back() == ' ')) part.pop_back();
        if (!part.empty()) parts.push_back(std::move(part));
        part.clear();
    };
    for (const char c : directory) {
        if (c == '/' || c == '\\') {
            finish();
        } else {
            part += static_cast<char>(FoldCase(static_cast<unsigned char>(c)));
        }
    }
    finish();
    return parts;
}

std::string Joined(const std::vector<std::string>& parts, std::size_t count) {
    std::string key;
    for (std::size_t i = 0; i < count; ++i) key.append(parts[i]).push_back('/');
    return key;
}

class DisjointSets {
public:
    explicit DisjointSets(std::size_t size) : parent_(size) {
        std::iota(parent_.begin(), parent_.end(), std::size_t{0});
    }
    std::size_t Find(std::size_t i) {
        while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
        return i;
    }
    void Join(std::size_t a, std::size_t b) { parent_[Find(a)] = Find(b); }

private:
    std::vector<std::size_t> parent_;
};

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

std::vector<std::vector<std::size_t>> SiteRootGroups(const std::vector<const Player_*>& players) {
    std::map<std::string, std::size_t> keyIndex;  // each distinct root, numbered
    std::vector<std::vector<std::string>> keyParts;
    std::vector<std::size_t> playerKey;
    for (const Player_* player : players) {
        std::vector<std::string> parts = RootParts(player->directory);
        const std::string key = Joined(parts, parts.size());
        const auto [found, added] = keyIndex.try_emplace(key, keyParts.size());
        if (added) keyParts.push_back(std::move(parts));
        playerKey.push_back(found->second);
    }
    DisjointSets sets(keyParts.size());
    for (std::size_t key = 0; key < keyParts.size(); ++key)
        for (std::size_t count = 0; count < keyParts[key].size(); ++count)
            if (const auto outer = keyIndex.find(Joined(keyParts[key], count));
                outer != keyIndex.end())
                sets.Join(key, outer->second);

    std::vector<std::vector<std::size_t>> groups;
    std::map<std::size_t, std::size_t> groupOfSet;
    for (std::size_t i = 0; i < players.size(); ++i) {
        const auto [found, added] = groupOfSet.try_emplace(sets.Find(playerKey[i]), groups.size());
        if (added) groups.emplace_back();
        groups[found->second].push_back(i);
    }
    return groups;
}

std::vector<std::string> GenerateSites(const std::string& startDirectory,
                                       const std::vector<const Player_*>& players,
                                       const RegionalDates& dates, DateTime today,
                                       const SiteOptions& options, std::size_t jobs,
                                       std::vector<PageCounts>* pages) {
    const std::vector<std::vector<std::size_t>> groups = SiteRootGroups(players);
    const std::vector<std::size_t> order = LargestFirst(groups, players);
    std::vector<std::string> failures(players.size());
    if (pages) pages->assign(players.size(), PageCounts{});
    const std::size_t threads =
        std::clamp<std::size_t>(jobs, 1, std::max<std::size_t>(groups.size(), 1));
    // Sites done side by side use the cores already: each of them on its one thread.
    SiteOptions siteOptions = options;
    if (threads > 1) siteOptions.threads = 1;
    const WorkerPool::Work generateGroup = [&](std::size_t, std::size_t next) {
        for (const std::size_t i : groups[order[next]]) {
            std::optional<SiteWriter> writer;
            try {
                writer.emplace(startDirectory, players[i]->directory);
                GenerateSite(*writer, *players[i], dates, today, siteOptions);
            } catch (...) {
                if (writer) writer->RemoveFoldersLeftEmpty();
                failures[i] = FailureText(std::current_exception());
                if (failures[i].empty()) failures[i] = "nieznany błąd";
            }
            if (pages && writer) (*pages)[i] = writer->counts();
        }
    };
    WorkerPool(threads).Run(groups.size(), 1, generateGroup);
    return failures;
}

}  // namespace rach::site
