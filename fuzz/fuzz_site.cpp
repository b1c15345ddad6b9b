// The site generator on arbitrary records (any texts, dates the program can hold, any 32-bit
// numbers, walkovers and ties included), with or without "Wykresy i bilanse" and the club page.
// Generation into a writable directory must succeed, and every file it writes must lie inside
// the site root or klub/. Some inputs give the player a directory made of "..", NUL and other
// control bytes, separators and dots: such a site may be refused, but nothing may ever appear
// outside the start directory.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz_common.h"
#include "platform/file_io.h"
#include "site/generators.h"
#include "site/site_folders.h"
#include "support/scratch_directory.h"

namespace {

using namespace rach;
namespace fs = std::filesystem;

// One scratch start directory for the whole run, two folders deep in a folder of its own, so
// that a site that got out of it would be seen. fuzz/run points TMPDIR at a memory-backed place:
// every input writes a whole site.
const fs::path& Outer() {
    static const rach::testing::ScratchDirectory outer("fuzz-site");
    return outer.path();
}
const fs::path& StartDirectory() {
    static const fs::path start = [] {
        fs::create_directories(Outer() / "jail" / "start");
        return Outer() / "jail" / "start";
    }();
    return start;
}

// A directory text of parts that have led sites astray (dots, a NUL that cuts a part short, a
// control byte, a drive), between either separator.
std::string RiskyDirectory(FuzzedDataProvider& in) {
    using namespace std::string_view_literals;
    static constexpr std::string_view kParts[] = {"..\0x"sv, "..\0"sv, "..", ".", "x",
                                                  "site",    "a\tb",   "C:", " ", ". ."};
    std::string text;
    const int count = in.ConsumeIntegralInRange(1, 4);
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += in.ConsumeBool() ? '/' : '\\';
        text += kParts[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kParts) - 1)];
    }
    return text;
}

std::int32_t Number(FuzzedDataProvider& in) {
    // Mostly scores as games have them, sometimes anything, 400:1 and ties among them.
    switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0: return in.ConsumeIntegral<std::int32_t>();
        case 1: return in.PickValueInArray({0, 1, 400, -1, INT32_MIN, INT32_MAX});
        default: return in.ConsumeIntegralInRange(0, 600);
    }
}

Player_ MakePlayer(FuzzedDataProvider& in) {
    static const DateTime first = EncodeDate(1, 1, 1).value();
    static const DateTime last = EncodeDate(9999, 12, 31).value();
    Player_ player;
    player.name = in.ConsumeRandomLengthString(30);
    player.directory = "site";
    const int tourCount = in.ConsumeIntegralInRange(0, 4);
    for (int t = 0; t < tourCount; ++t) {
        Tour_& tour = player.tours.emplace_back();
        tour.name = in.ConsumeRandomLengthString(30);
        tour.date = in.ConsumeIntegralInRange<std::int32_t>(static_cast<std::int32_t>(first),
                                                            static_cast<std::int32_t>(last));
        tour.rank = Number(in);
        const int gameCount = in.ConsumeIntegralInRange(0, 8);
        for (int g = 0; g < gameCount; ++g) {
            Game_& game = tour.games.emplace_back();
            game.opponent = in.ConsumeRandomLengthString(30);
            game.round = Number(in);
            game.opponentRank = Number(in);
            game.score = Number(in);
            game.opponentScore = Number(in);
        }
    }
    return player;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const RegionalDates& dates = fuzz::DatesFor(in.ConsumeIntegral<std::uint8_t>());
    const bool extras = in.ConsumeBool();
    const bool club = in.ConsumeBool();
    const bool risky = in.ConsumeIntegralInRange(0, 7) == 0;
    const std::string directory = risky ? RiskyDirectory(in) : "site";
    Player_ player = MakePlayer(in);
    player.directory = directory;
    const fs::path& start = StartDirectory();
    std::error_code ec;
    fs::remove_all(start / "site" / "players", ec);
    if (risky) {
        // Two such directories meet the same way seen from either side, and the batch pairs
        // them as the rule says.
        const std::string other = RiskyDirectory(in);
        const site::SitesMeet how = site::HowSitesMeet(directory, other);
        const site::SitesMeet back = site::HowSitesMeet(other, directory);
        FUZZ_CHECK((how == site::SitesMeet::sameFolder) == (back == site::SitesMeet::sameFolder));
        FUZZ_CHECK((how == site::SitesMeet::insideOther) == (back == site::SitesMeet::aroundOther));
        FUZZ_CHECK((how == site::SitesMeet::apart) == (back == site::SitesMeet::apart));
        const Player_ first{"A", other, {}};
        const Player_ second{"B", directory, {}};
        const std::vector<site::MeetingSites> pairs = site::SitesThatMeet({&first, &second});
        FUZZ_CHECK(pairs.size() == (how == site::SitesMeet::apart ? 0u : 1u));
        if (!pairs.empty()) FUZZ_CHECK(pairs.front().how == how);
        try {
            site::GenerateSite(start.string(), player, dates, EncodeDate(2024, 3, 5).value(),
                               site::SiteOptions{extras});
        } catch (const FileError&) {
            // Refused, or a part that cannot be a folder here: either way nothing got out.
        }
        for (const auto& entry : fs::directory_iterator(Outer()))
            FUZZ_CHECK(entry.path().filename() == "jail");
        for (const auto& entry : fs::directory_iterator(Outer() / "jail"))
            FUZZ_CHECK(entry.path().filename() == "start");
        for (const auto& entry : fs::directory_iterator(start))
            if (entry.path().filename() != "site") fs::remove_all(entry.path(), ec);
        return 0;
    }

    try {
        site::GenerateSite(start.string(), player, dates, EncodeDate(2024, 3, 5).value(),
                           site::SiteOptions{extras});
        if (club) site::GenerateClubPage(start.string(), {&player}, dates);
    } catch (const FileError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        FUZZ_CHECK(!"generation into a writable directory failed");
    }
    for (const auto& entry : fs::directory_iterator(start))
        FUZZ_CHECK(entry.path().filename() == "site" || entry.path().filename() == "klub");
    for (const auto& entry : fs::recursive_directory_iterator(start / "site")) {
        const fs::path relative = fs::relative(entry.path(), start / "site");
        FUZZ_CHECK(!relative.empty() && *relative.begin() != "..");
    }
    return 0;
}
