// rachowniki-cli generate: the site of one player, or of every player with tournaments, as the
// window's generation writes it, without rewriting stat.dat; --extras adds "Wykresy i bilanse".
// --all generates on --jobs threads (as many as the cores this process may use unless given);
// --club (with --all) also writes klub/index.html under the start directory.

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "base/text.h"
#include "cli/arguments.h"
#include "cli/cli.h"
#include "platform/file_io.h"
#include "platform/path_text.h"
#include "platform/usable_cores.h"
#include "site/generators.h"
#include "site/site_batch.h"
#include "site/site_folders.h"

namespace rach::cli {

namespace {

struct GenerateArgs {
    PlayersChoice who;
    bool extras = false;
    std::size_t jobs = 1;
};

// Empty problem: the arguments are sound.
std::string ReadGenerateArgs(const std::vector<std::string>& args, GenerateArgs& out) {
    Arguments parsed;
    const ArgumentRules rules{{"--player", "--dir", "--jobs"}, {"--all", "--extras", "--club"}, 0};
    if (std::string problem = ParseArguments(args, rules, parsed); !problem.empty()) return problem;
    if (std::string problem = ReadPlayersChoice(parsed, out.who); !problem.empty()) return problem;
    out.extras = parsed.Has("--extras");
    if (!out.who.all && parsed.Has("--jobs")) return "--jobs tylko z --all";
    out.jobs = UsableCores();
    if (const std::string* jobs = parsed.Value("--jobs")) {
        const std::optional<std::int32_t> count = StrToIntStrict(*jobs);
        if (!count || *count < 1) return "--jobs wymaga liczby od 1: " + *jobs;
        out.jobs = static_cast<std::size_t>(*count);
    }
    return {};
}

// Names come from stat.dat: nothing of them reaches the terminal raw.
void PrintWritten(const Player_& player) {
    std::cout << "Rachowniki gracza "
              << ShortForMessage(Cp1250ToUtf8(player.name), std::string::npos) << ": "
              << ShortForMessage(Cp1250ToUtf8(player.directory), std::string::npos) << "\n";
}

// Pages whose bytes did not change are not written again, so a copy of the site on a server
// needs only the ones written.
void PrintPages(const site::PageCounts& pages) {
    std::cout << "strony: zapisane " << pages.written << ", bez zmian " << pages.kept << "\n";
}

// The pair's message; what is not generated is told by the caller's tail.
std::string MeetingText(const site::MeetingSites& pair) {
    const std::string both = "gracze \"" + Shown(pair.first->name) + "\" z katalogiem \"" +
                             Shown(pair.first->directory) + "\" i \"" + Shown(pair.second->name) +
                             "\" z katalogiem \"" + Shown(pair.second->directory) + "\" ";
    if (pair.how == site::SitesMeet::sameFolder)
        return both + "mają ten sam folder na rachowniki; ";
    return both +
           "mają rachowniki jedne w folderach rachowników drugiego (strony jednego "
           "zastąpiłyby strony drugiego); ";
}

constexpr const char* kGiveThemDirectories = "; nadaj im różne katalogi w programie Rachowniki";

// The pairs, in database order, of player with each player --all generates (those with
// tournaments) whose site meets player's: --player refuses the players --all leaves out.
std::vector<site::MeetingSites> MeetingWith(const Players& players, const Player_& player) {
    std::vector<site::MeetingSites> pairs;
    bool before = true;
    for (const Player_& other : players) {
        if (&other == &player) {
            before = false;
            continue;
        }
        if (other.tours.empty()) continue;
        const Player_& first = before ? other : player;
        const Player_& second = before ? player : other;
        if (const site::SitesMeet how = site::HowSitesMeet(second.directory, first.directory);
            how != site::SitesMeet::apart)
            pairs.push_back({&first, &second, how});
    }
    return pairs;
}

}  // namespace

int RunGenerate(const Context& context, const std::vector<std::string>& args) {
    GenerateArgs parsed;
    if (const std::string problem = ReadGenerateArgs(args, parsed); !problem.empty())
        return Usage(problem);

    State& state = StateLeftToExit();
    std::optional<DatabaseLock> lock;
    if (!Load(context, state, lock)) return kExitFailure;

    std::optional<std::vector<const Player_*>> picked = ChosenPlayers(state.players, parsed.who);
    if (!picked) return kExitFailure;
    std::vector<const Player_*>& chosen = *picked;

    if (!parsed.who.all) {
        // As --all leaves them out: one site would replace the other without a word.
        const auto shared = MeetingWith(state.players, *chosen.front());
        for (const site::MeetingSites& pair : shared)
            Fail(MeetingText(pair) + "rachowniki nie zostały utworzone" + kGiveThemDirectories);
        if (!shared.empty()) return kExitFailure;
        site::PageCounts pages;
        try {
            pages = site::GenerateSite(context.startDirectory, *chosen.front(), context.dates,
                                       context.today, site::SiteOptions{parsed.extras});
        } catch (const FileError& error) {
            return Fail(error.what());
        }
        PrintWritten(*chosen.front());
        PrintPages(pages);
        return kExitOk;
    }
    // Players whose sites meet would replace each other's pages: none of them is
    // generated, each pair is reported.
    int status = kExitOk;
    const auto shared = site::SitesThatMeet(chosen);
    for (const site::MeetingSites& pair : shared) {
        status =
            Fail(MeetingText(pair) + "ich rachowniki nie zostały utworzone" + kGiveThemDirectories);
    }
    if (!shared.empty()) {
        std::vector<const Player_*> apart;
        for (const Player_* player : chosen) {
            const bool sharing = std::any_of(shared.begin(), shared.end(), [&](const auto& pair) {
                return pair.first == player || pair.second == player;
            });
            if (!sharing) apart.push_back(player);
        }
        chosen = std::move(apart);
    }
    std::vector<site::PageCounts> pagesOfEach;
    const std::vector<std::string> failures =
        site::GenerateSites(context.startDirectory, chosen, context.dates, context.today,
                            site::SiteOptions{parsed.extras}, parsed.jobs, &pagesOfEach);
    site::PageCounts pages;
    for (const site::PageCounts& each : pagesOfEach) pages += each;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        if (failures[i].empty()) {
            PrintWritten(*chosen[i]);
            continue;
        }
        status = Fail("gracz \"" + Shown(chosen[i]->name) + "\" z katalogiem \"" +
                      Shown(chosen[i]->directory) + "\": " + failures[i]);
    }
    PrintPages(pages);
    if (parsed.who.club) {
        try {
            const site::ClubMembers club = site::ClubMembersOf(state.players, chosen);
            site::GenerateClubPage(context.startDirectory, club.members, context.dates,
                                   club.unlinked);
            std::cout << "Strona klubu: klub/index.html\n";
        } catch (const FileError& error) {
            status = Fail(error.what());
        }
    }
    return status;
}

}  // namespace rach::cli
