// Reading a 50 MB listing whose wanted section is the last one, in each layout, against reading
// the same file and splitting it into lines.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "import/listing_reader.h"
#include "platform/file_io.h"
#include "ratio_reporter.h"
#include "support/players.h"
#include "support/scratch_directory.h"

namespace rach::bench {
namespace {

using rach::testing::ScratchDirectory;
using rach::testing::SyntheticName;

constexpr std::size_t kListingBytes = 50'000'000;
constexpr int kGamesPerSection = 11;
constexpr std::uint32_t kWantedIndex = 999'999;  // a name no other section has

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
        out += std::to_string(player % 500 + 1) + " " + name + " " +
               std::to_string(rating(random)) + "\n";
        out += "Rn St Pl Przeciwnik                          Rank Wynik\n\n";
        out += std::string(62, '-') + "\n";
    }
    for (int round = 1; round <= kGamesPerSection + 1; ++round) {
        const std::string number = std::to_string(round);
        if (round == 6) {
            out += columnRule ? Padded("    " + number, 6) + "    0 PAUZA\n"
                              : number + " PAUZA  --  ---  ---\n";
            continue;
        }
        const std::string rival = SyntheticName(opponent(random));
        const std::string score = std::to_string(points(random));
        const std::string against = std::to_string(points(random));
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

struct Fixture {
    ScratchDirectory directory{"bench"};
    std::string wanted = SyntheticName(kWantedIndex);
    Listing dashLine = Make(false);
    Listing columnRule = Make(true);

    Listing Make(bool columnRule) {
        std::mt19937 random(columnRule ? 11 : 7);
        std::string text;
        text.reserve(kListingBytes + 4096);
        text += "Wyniki zawodników turnieju\n\n";
        for (std::uint32_t player = 0; text.size() < kListingBytes; ++player)
            AppendSection(text, columnRule, player % 700'000, random);
        AppendSection(text, columnRule, kWantedIndex, random);
        Listing listing{directory.text() + (columnRule ? "/column_rule.txt" : "/dash_line.txt"),
                        text.size()};
        WriteWholeFile(listing.path, text);
        return listing;
    }
};

Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

void SplitLines(benchmark::State& s, const Listing& listing) {
    for (auto _ : s) {
        std::string bytes, error;
        ReadWholeFile(listing.path, bytes, error);
        std::vector<std::string_view> lines;
        std::size_t begin = 0;
        for (std::size_t end; (end = bytes.find('\n', begin)) != std::string::npos; begin = end + 1)
            lines.emplace_back(bytes.data() + begin, end - begin);
        lines.emplace_back(bytes.data() + begin, bytes.size() - begin);
        benchmark::DoNotOptimize(lines.data());
    }
}

void Import(benchmark::State& s, const Listing& listing) {
    for (auto _ : s) {
        const import::ListingSection section = import::ReadListing(listing.path, Data().wanted);
        if (!section.found || section.games.size() != kGamesPerSection)
            s.SkipWithError("section not read");
        benchmark::DoNotOptimize(section.games.size());
    }
}

void DashLineBaseline(benchmark::State& s) { SplitLines(s, Data().dashLine); }
void DashLineImport(benchmark::State& s) { Import(s, Data().dashLine); }
void ColumnRuleBaseline(benchmark::State& s) { SplitLines(s, Data().columnRule); }
void ColumnRuleImport(benchmark::State& s) { Import(s, Data().columnRule); }

BENCHMARK(DashLineBaseline)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(DashLineImport)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ColumnRuleBaseline)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ColumnRuleImport)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace rach::bench

int main(int argc, char** argv) {
    using namespace rach::bench;
    benchmark::Initialize(&argc, argv);
    const Fixture& data = Data();
    std::printf("listings: dash line %.1f MB, column rule %.1f MB, wanted section last\n",
                static_cast<double>(data.dashLine.bytes) / 1e6,
                static_cast<double>(data.columnRule.bytes) / 1e6);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("DashLineImport", "DashLineBaseline", 3.0);
    reporter.PrintRatio("ColumnRuleImport", "ColumnRuleBaseline", 3.0);
    benchmark::Shutdown();
    return 0;
}
