// Reading a 50 MB listing whose wanted section is the last one, in each layout, against reading
// the same file and counting its lines: an import cannot cost less than reading its input.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <string_view>

#include "floors.h"
#include "import/listing_reader.h"
#include "platform/file_io.h"
#include "ratio_reporter.h"
#include "support/file_bytes.h"
#include "support/players.h"
#include "support/scratch_directory.h"

namespace rach::bench {
namespace {

using rach::testing::ScratchDirectory;
using rach::testing::SyntheticName;

// A lower bound, not an exact size: filler sections are appended until the text reaches it, then
// the wanted section follows, so each file ends up slightly larger.
constexpr std::size_t kListingBytes = 50'000'000;
// Counts played games without the bye; AppendSection writes one round more than this, and Import
// fails a section whose game count differs.
constexpr int kGamesPerSection = 11;
// Filler sections use indices below 700,000 and opponents 0 to 5000, so neither draw can reach
// this one.
constexpr std::uint32_t kWantedIndex = 999'999;  // a name no other section has

// Pads on the right, counting bytes; text already at or over the width comes back whole, never
// cut, so an overlong name would shift the columns after it.
std::string Padded(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

// One player's section; a bye in the middle of the games.
void AppendSection(std::string& out, bool columnRule, std::uint32_t player, std::mt19937& random) {
    std::uniform_int_distribution<int> rating(100, 200);
    std::uniform_int_distribution<int> points(150, 550);
    std::uniform_int_distribution<std::uint32_t> opponent(0, 5000);
    const std::string name = SyntheticName(player);
    if (columnRule) {
        out += name + " " + std::to_string(rating(random)) + ".5\n";
        out += "  Nr    St Przeciwnik                          Ranking W  Wynik   Pkt\n\n";
        out += "----- ----- ----------------------------------- ------- - --------- -----\n";
    } else {
        // The leading number wraps within 1 to 500: player 499 gets 500, player 500 gets 1 again.
        out += std::to_string(player % 500 + 1) + " " + name + " " +
               std::to_string(rating(random)) + "\n";
        out += "Rn St Pl Przeciwnik                          Rank Wynik\n\n";
        out += std::string(62, '-') + "\n";
    }
    // Runs rounds 1 to 12; round 6 becomes the bye, which leaves 11 games.
    for (int round = 1; round <= kGamesPerSection + 1; ++round) {
        const std::string number = std::to_string(round);
        if (round == 6) {
            out += columnRule ? Padded("    " + number, 6) + "    0 PAUZA\n"
                              : number + " PAUZA  --  ---  ---\n";
            continue;
        }
        // Rival and scores are drawn in separate statements because C++ does not fix the order in
        // which operands of + are evaluated; with a single draw left in the expressions below, a
        // seed gives the same sequence of draws.
        const std::string rival = SyntheticName(opponent(random));
        const std::string score = std::to_string(points(random));
        const std::string against = std::to_string(points(random));
        // The round number fills six characters in this layout: round 7 is four spaces, the digit
        // and one pad space, while round 10 already has six and gets no padding.
        if (columnRule)
            out += Padded("    " + number, 6) + "   12 " + Padded(rival, 36) +
                   std::to_string(rating(random)) + ".25   W  " +
                   Padded(score + ":" + against, 10) + against + "\n";
        else
            out += number + " 12 3 " + Padded(rival, 36) + std::to_string(rating(random)) + " W " +
                   score + ":" + against + "\n";
    }
    out += "\n";
}

struct Listing {
    std::string path;
    std::size_t bytes = 0;
};

// Member order matters: the listings are built by their initialisers, which write into directory,
// so it must be declared, and thus constructed, before them.
struct Fixture {
    ScratchDirectory directory{"bench"};
    std::string wanted = SyntheticName(kWantedIndex);
    Listing dashLine = Make(false);
    Listing columnRule = Make(true);

    Listing Make(bool columnRule) {
        // Fixed seeds, one for each layout, keep the ratings, opponents and scores repeatable
        // between runs.
        std::mt19937 random(columnRule ? 11 : 7);
        std::string text;
        // The extra 4096 bytes leave room for the filler section that crosses the limit and for
        // the wanted one, at roughly 1 KB each, so the text need not be reallocated.
        text.reserve(kListingBytes + 4096);
        text += "Wyniki zawodników turnieju\n\n";
        // At several hundred bytes a section the limit is reached long before 700,000 players; the
        // modulo matters only for a listing over ten times larger, where it keeps filler indices
        // away from kWantedIndex.
        for (std::uint32_t player = 0; text.size() < kListingBytes; ++player)
            AppendSection(text, columnRule, player % 700'000, random);
        AppendSection(text, columnRule, kWantedIndex, random);
        Listing listing{directory.text() + (columnRule ? "/column_rule.txt" : "/dash_line.txt"),
                        text.size()};
        rach::testing::WriteBytes(listing.path, text);
        return listing;
    }
};

// Built at the first call and shared by the benchmarks afterwards; main makes that first call
// before running them, so generating the files is not timed.
Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

void ReadFloor(benchmark::State& s, const Listing& listing) {
    for (auto _ : s) {
        const ReadCount count = ReadAndCountLines(listing.path);
        if (count.lines < 0) return s.SkipWithError("floor read failed");
        benchmark::DoNotOptimize(count.lines);
    }
}

// The plain loop the reading floor must not be slower than.
void ReadReference(benchmark::State& s, const Listing& listing) {
    for (auto _ : s) {
        const ReadCount count = ReadAndCountLinesPlainly(listing.path);
        if (count.lines < 0) return s.SkipWithError("reference read failed");
        benchmark::DoNotOptimize(count.lines);
    }
}

void Import(benchmark::State& s, const Listing& listing) {
    for (auto _ : s) {
        const import::ListingSection section = import::ReadListing(listing.path, Data().wanted);
        // Finding the name is not enough: exactly 11 games must come back, so a bye read as a game
        // or a lost row is reported as an error.
        if (!section.found || section.games.size() != kGamesPerSection)
            s.SkipWithError("section not read");
        benchmark::DoNotOptimize(section.games.size());
    }
}

// The same search on one thread: more threads must never make it slower, on two cores too.
void ImportOnOneThread(benchmark::State& s, const Listing& listing) {
    for (auto _ : s) {
        const import::ListingSection section =
            import::ReadListingInParts(listing.path, Data().wanted, {listing.bytes, 1});
        if (!section.found || section.games.size() != kGamesPerSection)
            s.SkipWithError("section not read");
        benchmark::DoNotOptimize(section.games.size());
    }
}

// BENCHMARK registers a function under its own name, and main looks results up by these names as
// strings, so a renamed wrapper must be renamed there too.
void DashLineReadFloor(benchmark::State& s) { ReadFloor(s, Data().dashLine); }
void DashLineImportOneThread(benchmark::State& s) { ImportOnOneThread(s, Data().dashLine); }
void ColumnRuleImportOneThread(benchmark::State& s) { ImportOnOneThread(s, Data().columnRule); }
void DashLineImport(benchmark::State& s) { Import(s, Data().dashLine); }
void DashLineReadReference(benchmark::State& s) { ReadReference(s, Data().dashLine); }
void ColumnRuleReadReference(benchmark::State& s) { ReadReference(s, Data().columnRule); }
void ColumnRuleReadFloor(benchmark::State& s) { ReadFloor(s, Data().columnRule); }
void ColumnRuleImport(benchmark::State& s) { Import(s, Data().columnRule); }

// Real time is compared because the work is spread over threads, and the main thread's CPU time
// would leave out the helpers' share.
BENCHMARK(DashLineReadFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);
BENCHMARK(DashLineImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);
BENCHMARK(ColumnRuleReadFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);
BENCHMARK(ColumnRuleImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);
BENCHMARK(DashLineImportOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);
BENCHMARK(ColumnRuleImportOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);
BENCHMARK(DashLineReadReference)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);
BENCHMARK(ColumnRuleReadReference)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9);

}  // namespace
}  // namespace rach::bench

int main(int argc, char** argv) {
    using namespace rach::bench;
    constexpr double kImportLimit = 2.0;
    InitializeInterleaved(argc, argv);
    const Fixture& data = Data();
    std::printf("listings: dash line %.1f MB, column rule %.1f MB, wanted section last, on %s\n",
                static_cast<double>(data.dashLine.bytes) / 1e6,
                static_cast<double>(data.columnRule.bytes) / 1e6,
                FileSystemOf(data.directory.path()).c_str());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bool ok = reporter.PrintRatio("DashLineImport", "DashLineReadFloor", kImportLimit);
    // The call stands before && ok so that its figure is still measured and printed after an
    // earlier target was missed.
    ok = reporter.PrintRatio("ColumnRuleImport", "ColumnRuleReadFloor", kImportLimit) && ok;
    // The one-thread comparisons are printed for information and do not affect the exit status.
    reporter.PrintRatioNote("DashLineImport", "DashLineImportOneThread", "the threads' gain");
    reporter.PrintRatioNote("ColumnRuleImport", "ColumnRuleImportOneThread", "the threads' gain");
    ok = CheckFloor(reporter, "DashLineReadFloor", "DashLineReadReference") && ok;
    ok = CheckFloor(reporter, "ColumnRuleReadFloor", "ColumnRuleReadReference") && ok;
    PrintCoresAndLoad();
    benchmark::Shutdown();
    // Zero needs both imports within their limit and both floors no slower than their plain loops,
    // beyond CheckFloor's tolerance.
    return ok ? 0 : 1;
}
