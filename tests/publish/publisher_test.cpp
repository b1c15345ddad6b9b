// The plan and its run against a transport double that keeps the server's files in memory.

#include <gtest/gtest.h>

#include <map>

#include "publish/publisher.h"
#include "support/file_bytes.h"
#include "support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using rach::publish::Failure;
using rach::publish::PublishError;
using rach::testing::WriteBytes;

// A server's folder: its files by path. Fails the upload after failAfter successful ones.
class MemoryServer final : public rach::publish::Transport {
public:
    void Check() override {}
    void Upload(const std::string& path, std::string_view bytes) override {
        if (failAfter == 0) throw PublishError(Failure::other, "połączenie zerwane: " + path);
        if (failAfter > 0) --failAfter;
        files[path] = std::string(bytes);
        ++uploads;
    }
    void Remove(const std::string& path) override {
        files.erase(path);
        ++removals;
    }

    std::map<std::string, std::string> files;
    int failAfter = -1;
    int uploads = 0;
    int removals = 0;
};

class Publisher : public testing::Test {
protected:
    void SetUp() override {
        site.root = scratch.path() / "strona";
        site.remoteRoot = "gracze/strona";
        site.names = {"index.html", "players/index.html", "players/Ala.html", "players/Ola.html",
                      "stats/tours.html"};
        site.stateFolder = "stats";
        fs::create_directories(site.root / "players");
        fs::create_directories(site.root / "stats");
        for (const std::string& name : site.names) WriteBytes(site.root / name, "<p>" + name);
    }

    rach::publish::PublishCounts Run(MemoryServer& server) {
        rach::publish::Plan plan = rach::publish::MakePlan({site}, "0123456789abcdef");
        return rach::publish::RunPlan(plan, server);
    }

    rach::testing::ScratchDirectory scratch{"publisher"};
    rach::publish::PublishedSite site;
};

TEST_F(Publisher, SendsOnlyWhatChangedAndRemovesOnlyItsOwnPagesThatAreGone) {
    MemoryServer server;
    server.files["gracze/strona/moje.html"] = "the user's own";
    auto counts = Run(server);
    EXPECT_EQ(counts.sent, 5u);
    EXPECT_EQ(server.files.size(), 6u);
    EXPECT_EQ(server.files["gracze/strona/players/Ala.html"], "<p>players/Ala.html");
    EXPECT_EQ(rach::publish::CountsLine(counts), "wysłano 5 plików, bez zmian 0, usunięto 0");

    // Nothing changed: nothing is sent.
    counts = Run(server);
    EXPECT_EQ(counts.sent, 0u);
    EXPECT_EQ(counts.unchanged, 5u);
    EXPECT_EQ(server.uploads, 5);

    // One page changed, one opponent gone, a file the program does not write beside the pages.
    WriteBytes(site.root / "index.html", "<p>nowy");
    fs::remove(site.root / "players/Ola.html");
    WriteBytes(site.root / "players/obcy.html", "not the program's");
    counts = Run(server);
    EXPECT_EQ(rach::publish::CountsLine(counts), "wysłano 1 plików, bez zmian 3, usunięto 1");
    EXPECT_EQ(server.files["gracze/strona/index.html"], "<p>nowy");
    EXPECT_EQ(server.files.count("gracze/strona/players/Ola.html"), 0u);
    EXPECT_EQ(server.files.count("gracze/strona/players/obcy.html"), 0u);
    EXPECT_EQ(server.files["gracze/strona/moje.html"], "the user's own");
}

TEST_F(Publisher, AnUploadCutShortKeepsWhatArrivedAndTheNextRunSendsTheRest) {
    MemoryServer server;
    server.failAfter = 2;
    rach::publish::Plan plan = rach::publish::MakePlan({site}, "0123456789abcdef");
    try {
        rach::publish::RunPlan(plan, server);
        FAIL() << "the third upload fails";
    } catch (const PublishError& error) {
        EXPECT_EQ(error.failure(), Failure::other);
    }
    EXPECT_EQ(plan.done.sent, 2u);
    // The state names exactly the two that arrived.
    const auto state =
        rach::publish::ReadUploadState(site.root / "stats/.rachowniki-wyslane-0123456789abcdef");
    EXPECT_EQ(state.files.size(), 2u);
    for (const auto& [name, digest] : state.files)
        EXPECT_EQ(server.files.at("gracze/strona/" + name), "<p>" + name) << name;

    server.failAfter = -1;
    const auto counts = Run(server);
    EXPECT_EQ(counts.sent, 3u);
    EXPECT_EQ(counts.unchanged, 2u);
    for (const std::string& name : site.names)
        EXPECT_EQ(server.files.at("gracze/strona/" + name), "<p>" + name) << name;
}

TEST_F(Publisher, EachDestinationHasAStateOfItsOwn) {
    MemoryServer first;
    MemoryServer second;
    Run(first);
    rach::publish::Plan plan = rach::publish::MakePlan({site}, "fedcba9876543210");
    EXPECT_EQ(plan.uploads, 5u);
    rach::publish::RunPlan(plan, second);
    EXPECT_EQ(second.files, first.files);
}

TEST_F(Publisher, CancelStopsAfterTheFileUnderWayAndKeepsTheState) {
    MemoryServer server;
    std::atomic<bool> cancel = false;
    rach::publish::Plan plan = rach::publish::MakePlan({site}, "0123456789abcdef");
    std::size_t reported = 0;
    EXPECT_THROW(rach::publish::RunPlan(
                     plan, server,
                     [&](std::size_t done, std::size_t total) {
                         reported = done;
                         EXPECT_EQ(total, 5u);
                         if (done == 3) cancel = true;
                     },
                     &cancel),
                 PublishError);
    EXPECT_EQ(reported, 3u);
    EXPECT_EQ(server.files.size(), 3u);
    EXPECT_EQ(Run(server).sent, 2u);
}

}  // namespace
