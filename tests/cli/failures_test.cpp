// What rachowniki-cli says when it cannot do what was asked: the exit status of every kind of
// failure, the same in every command, and one program at a time on a database.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/text.h"
#include "model/database.h"
#include "model/database_copies.h"
#include "platform/database_lock.h"
#include "platform/path_text.h"
#include "support/cli_run.h"
#include "support/file_bytes.h"
#include "support/fixtures.h"
#include "support/scratch_directory.h"
#include "support/test_dates.h"

namespace rach {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;
using rach::testing::CliRun;
using rach::testing::ReadBytes;

// The fixtures are shared by the tests and stay as they are: SetUp copies the database into the
// scratch directory, and the listing is passed by path for the program to read.
const fs::path kDatabase = rach::testing::Fixtures("cli") / "import" / "stat.dat";
const std::string kListing = (rach::testing::Fixtures("import") / "dash_line.txt").string();

// Inside rach the name testing means rach::testing, so GoogleTest's own namespace needs the
// leading colons used elsewhere in this file.
CliRun Cli(const Args& arguments) { return rach::testing::RunCli(arguments, testing::kPolish); }

// The first list is taken by value and extended, so lists such as jan and tour1 can be used in
// several cases unchanged. Joining At() twice to "check" gives check --start DIR --start DIR, the
// doubled option the cases need.
Args Joined(Args a, const Args& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class CliFailures : public ::testing::Test {
protected:
    void SetUp() override { fs::copy_file(kDatabase, dir_.path() / "stat.dat"); }
    Args At() const { return {"--start", dir_.text()}; }
    testing::ScratchDirectory dir_{"cli-failures"};
};

TEST_F(CliFailures, ExitStatusesAreTheSameInEveryCommand) {
    const Args missing = {"--start", (dir_.path() / "nie-ma").string()};
    const Args file = {"--start", (dir_.path() / "stat.dat").string()};
    const Args jan = {"--player", "Jan Kowalski", "--dir", "jan"};
    const Args tour1 = {"--tour", "1", kListing};
    // Status 1 stands for a request that was well formed but could not be met, such as a start
    // directory that is absent or is a file. Status 2 stands for arguments that are wrong in
    // themselves: an option given twice, or a name with a letter such as Ж that Windows-1250
    // cannot hold.
    const struct {
        Args arguments;
        int status;
        const char* message;
    } cases[] = {
        {Joined({"check"}, missing), 1, "nie istnieje"},
        {Joined({"generate", "--all"}, missing), 1, "nie istnieje"},
        {Joined(Joined({"generate"}, jan), missing), 1, "nie istnieje"},
        {Joined(Joined(Joined({"import"}, jan), missing), tour1), 1, "nie istnieje"},
        {Joined({"check"}, file), 1, "nie jest katalogiem"},
        {Joined({"generate", "--all"}, file), 1, "nie jest katalogiem"},
        {Joined(Joined({"check"}, At()), At()), 2, "--start podano dwa razy"},
        {Joined(Joined({"generate", "--all"}, At()), At()), 2, "--start podano dwa razy"},
        {Joined({"generate", "--all", "--all"}, At()), 2, "--all podano dwa razy"},
        {Joined(Joined(Joined({"generate"}, jan), {"--dir", "jan"}), At()), 2,
         "--dir podano dwa razy"},
        {Joined(Joined(Joined({"import"}, jan), At()), {"--tour", "1", "--tour", "1", kListing}), 2,
         "--tour podano dwa razy"},
        {Joined({"generate", "--player", "Ж", "--dir", "jan"}, At()), 2, "Ж"},
        // A long directory is shown with its middle left out.
        {Joined({"generate", "--player", "Jan Kowalski", "--dir", std::string(200, 'k')}, At()), 1,
         "k…k"},
        {Joined(Joined({"import", "--player", "Ж", "--dir", "jan"}, At()), tour1), 2, "Ж"},
        {Joined(Joined({"import", "--player", "Jan Kowalski", "--dir", "Ж"}, At()), tour1), 2, "Ж"},
    };
    const std::string before = ReadBytes(dir_.path() / "stat.dat");
    for (const auto& c : cases) {
        const CliRun run = Cli(c.arguments);
        const std::string shown = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(run.status, c.status) << shown << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << shown << "\n" << run.err;
    }
    // One comparison after the loop is enough for all the cases, since nothing puts the file back
    // between them: a write by one of the commands would still show here.
    EXPECT_EQ(ReadBytes(dir_.path() / "stat.dat"), before);
}

TEST_F(CliFailures, ADirectoryLineWithANulIsDamageNamedByItsLineAndNothingIsWritten) {
    using namespace std::string_literals;
    testing::WriteBytes(dir_.path() / "stat.dat",
                        "Ewa Iks\r\n..\0x/..\0y/ofiara\r\n1 0 Turniej\r\n5.03.2024\r\n0 "s);
    const std::string before = ReadBytes(dir_.path() / "stat.dat");
    for (const Args& command : {Args{"check"}, Args{"generate", "--all"}}) {
        const CliRun run = Cli(Joined(command, At()));
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("w wierszu 2: katalog rachowników zawiera znak sterujący \\x00"),
                  std::string::npos)
            << run.err;
    }
    EXPECT_EQ(ReadBytes(dir_.path() / "stat.dat"), before);
    // The single entry is stat.dat, so neither a lock file nor anything generated was left in the
    // start directory.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1);
}

TEST_F(CliFailures, AnImportWithEveryGameLineSkippedLeavesTheTournamentAsItWas) {
    // The listing's section of Jan Kowalski with only lines that cannot be read.
    const std::string listing = ReadBytes(kListing);
    const fs::path bad = dir_.path() / "zle.txt";
    // What stands before the first game line is kept, so the section is still found, and two
    // unreadable lines follow: 99999999999 exceeds the 32-bit maximum of 2147483647, and the
    // second line has nothing after its W. The marker must stay in the fixture; if find failed,
    // substr would keep the whole listing with its readable games.
    testing::WriteBytes(bad,
                        listing.substr(0, listing.find("1 4 0 ")) +
                            "6 2 4 Ola Ygrek 99999999999 W 300:200\n7 3 3 Ola Ygrek 101 W\n\n");
    const std::string before = ReadBytes(dir_.path() / "stat.dat");
    const CliRun run = Cli(Joined(
        {"import", "--player", "Jan Kowalski", "--dir", "jan", "--tour", "2", bad.string()}, At()));
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("pominięto wierszy: 2"), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(dir_.path() / "stat.dat"), before);
}

TEST_F(CliFailures, ADatabaseHeldByAnotherProgramIsRefused) {
    // Held until the end of the test, so every command below meets it. The holder is the test
    // itself, which is why the message must name the process number from getpid().
    const DatabaseLock held(DatabasePath(dir_.path()));
    const std::string before = ReadBytes(dir_.path() / "stat.dat");
    // check is among them although it just counts: reading, too, needs the database to be free.
    for (const Args& command :
         {Joined({"check"}, At()), Joined({"generate", "--all"}, At()),
          Joined({"import", "--player", "Jan Kowalski", "--dir", "jan", "--tour", "2", kListing},
                 At())}) {
        const CliRun run = Cli(command);
        EXPECT_EQ(run.status, 1) << command.front();
        EXPECT_NE(run.err.find("jest używany przez inny program (proces " +
                               std::to_string(::getpid()) + ")"),
                  std::string::npos)
            << run.err;
    }
    EXPECT_EQ(ReadBytes(dir_.path() / "stat.dat"), before);
}

TEST_F(CliFailures, AReadOnlyDatabaseIsRefusedAndKept) {
    const fs::path database = dir_.path() / "stat.dat";
    const std::string before = ReadBytes(database);
    // On POSIX a rename needs write permission on the directory and not on the file it replaces,
    // so a save through a temporary file could succeed here; the refusal has to come from looking
    // at the file's own permissions.
    fs::permissions(database,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const CliRun run = Cli(Joined(
        {"import", "--player", "Jan Kowalski", "--dir", "jan", "--tour", "2", kListing}, At()));
    // Given back straight after the run and ahead of the checks, so the file is writable again
    // whatever they find.
    fs::permissions(database, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("Nie można zapisać pliku " + PathText(DatabasePath(dir_.path())) +
                           ": plik jest tylko do odczytu"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(ReadBytes(database), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1)
        << "a temporary file was left";
}

// The loss to catch is this: both imports read the file, the first saves tournament 1, then the
// second saves tournament 2 over it from its older copy. Both would report success, yet tournament
// 1 would lack its games.
TEST_F(CliFailures, TwoImportsAtOnceAreBothAppliedOrOneIsRefusedNeverLost) {
    const RegionalDates dates = testing::TestDates("pl_PL");
    const std::string original = ReadBytes(dir_.path() / "stat.dat");
    const Players before = ParseDatabase(original, dates);
    int refused = 0;
    for (int round = 0; round < 10; ++round) {
        testing::WriteBytes(dir_.path() / "stat.dat", original);
        // Two imports into two tournaments of the second "Jan Kowalski", started together.
        CliRun runs[2];
        std::thread threads[2];
        for (int i = 0; i < 2; ++i)
            threads[i] = std::thread([&, i] {
                // Each thread writes its own element of runs and i is captured by value, so no
                // lock is needed; the results are read after both joins.
                runs[i] = Cli(Joined({"import", "--player", "Jan Kowalski", "--dir", "jan",
                                      "--tour", std::to_string(i + 1), kListing},
                                     At()));
            });
        for (std::thread& thread : threads) thread.join();

        const Players after = ParseDatabase(ReadBytes(dir_.path() / "stat.dat"), dates);
        ASSERT_EQ(after.size(), before.size());
        const Player_& jan = *std::next(after.begin());
        const Player_& janBefore = *std::next(before.begin());
        // Import i was given --tour i + 1, so its tournament stands at index i of the player's
        // list.
        for (int i = 0; i < 2; ++i) {
            const Tour_& tour = *std::next(jan.tours.begin(), i);
            const Tour_& old = *std::next(janBefore.tours.begin(), i);
            // Success must show as the listing's four games, and refusal as a tournament equal to
            // the one before. Which of them happens depends on timing, so the number refused is
            // printed and not checked.
            if (runs[i].status == 0) {
                EXPECT_EQ(tour.games.size(), 4u) << "round " << round << ": import " << i + 1
                                                 << " reported success but was lost";
            } else {
                ++refused;
                EXPECT_EQ(runs[i].status, 1) << runs[i].err;
                EXPECT_NE(runs[i].err.find("jest używany"), std::string::npos) << runs[i].err;
                EXPECT_EQ(tour, old);
            }
        }
    }
    std::cout << refused << " of 20 imports were refused as the database was in use\n";
}

TEST_F(CliFailures, StartDirectoriesLinkedToOneFileShareItsLockAndLoseNoImport) {
    // b/stat.dat leads to a/stat.dat: two loops import into the one file through both paths.
    const fs::path a = dir_.path() / "a", b = dir_.path() / "b";
    fs::create_directory(a);
    fs::create_directory(b);
    fs::rename(dir_.path() / "stat.dat", a / "stat.dat");
    // A relative link target is resolved from the directory holding the link, so from b it leads
    // up and into a. A lock tied to the path as typed would give a and b a lock each, and both
    // loops could write at once.
    fs::create_symlink("../a/stat.dat", b / "stat.dat");
    constexpr int kRounds = 12;
    // One list for each thread, so the loops share no container while they run.
    std::vector<std::string> applied[2];
    std::thread loops[2];
    for (int side = 0; side < 2; ++side)
        loops[side] = std::thread([&, side] {
            for (int round = 0; round < kRounds; ++round) {
                // The side and the round make each name unique, for example "Pętla 1-3", so the
                // sets compared below cannot hide a lost import behind another of the same name.
                const std::string name =
                    "Pętla " + std::to_string(side) + "-" + std::to_string(round);
                const CliRun run = Cli({"import-all", "--start", (side ? b : a).string(), "--name",
                                        name, "--date", "10.03.2024", kListing});
                if (run.status == 0)
                    applied[side].push_back(name);
                else
                    EXPECT_NE(run.err.find("jest używany"), std::string::npos) << run.err;
            }
        });
    for (std::thread& loop : loops) loop.join();

    std::set<std::string> expected(applied[0].begin(), applied[0].end()), found;
    expected.insert(applied[1].begin(), applied[1].end());
    // Names in the database are Windows-1250, so the prefix is converted before the comparison and
    // each name found is turned back to UTF-8 to match those collected by the loops. The
    // dereference relies on ę having a Windows-1250 form.
    const auto cp1250 = [](const std::string& utf8) { return *Utf8ToCp1250(utf8); };
    for (const Player_& player :
         ParseDatabase(ReadBytes(a / "stat.dat"), testing::TestDates("pl_PL")))
        for (const Tour_& tour : player.tours)
            if (tour.name.starts_with(cp1250("Pętla "))) found.insert(Cp1250ToUtf8(tour.name));
    // Equality works both ways: an import reported as saved must be in the file, and a refused one
    // must have left no tournament behind.
    EXPECT_EQ(found, expected) << "an import reported as saved is missing from the file";
    // Had all 24 imports been refused, two empty sets would have matched and the test would have
    // shown nothing.
    EXPECT_FALSE(expected.empty());
    // Beside the file only its lock, and the earlier versions in each start directory's kopie/.
    for (const fs::path& side : {a, b})
        for (const auto& entry : fs::directory_iterator(side))
            EXPECT_TRUE(entry.path().filename() == "stat.dat" ||
                        entry.path().filename() == "stat.dat.lock" ||
                        entry.path().filename() == kCopiesFolderName)
                << entry.path();
    std::cout << expected.size() << " of " << 2 * kRounds
              << " imports through two paths were applied, the others refused; none lost\n";
}

}  // namespace
}  // namespace rach
