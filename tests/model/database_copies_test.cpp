/*
 * Checks how earlier versions of stat.dat are named, pruned, listed and restored, from rules over
 * plain lists of names up to real saves in a scratch folder. The name tests hand made-up names and
 * a day to CopiesToRemove, with no files involved. The fixture tests go through SaveDatabase: a
 * save that replaces a different stat.dat leaves the replaced bytes in kopie/, the newest as a
 * whole file and older ones as .dat.z files. Those are mostly differences, read back through newer
 * copies. Some of that work may still be going on when a save returns, so CopyNames calls
 * FinishCopiesWork before it looks.
 */
#include "model/database_copies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/copy_delta.h"
#include "model/database.h"
#include "platform/file_io.h"
#include "platform/path_text.h"
#include "support/file_bytes.h"
#include "support/players.h"
#include "support/scratch_directory.h"
#include "support/test_dates.h"

namespace rach {
namespace {

namespace fs = std::filesystem;
using rach::testing::ReadBytes;
using rach::testing::ScratchDirectory;
using rach::testing::SetModified;
using rach::testing::TestDates;
using rach::testing::TestNow;
using rach::testing::WriteBytes;

LocalTime At(int year, int month, int day, int hour, int minute, int second) {
    return {{year, month, day}, hour, minute, second};
}

LocalTime DaysAfter(const LocalTime& time, int days) {
    // Goes through a day number, so the end of a month or year carries over: 31 December plus 1 is
    // 1 January. The result of EncodeDate is dereferenced unchecked, so the date given has to
    // exist.
    return {DecodeDate(*EncodeDate(time.date.year, time.date.month, time.date.day) + days),
            time.hour, time.minute, time.second};
}

// The names in kopie/ once the last save's work there is done.
std::set<std::string> CopyNames(const fs::path& start) {
    // Without this wait the listing could catch the folder half way, with copies not yet turned
    // into differences or not yet pruned. The folder itself has to exist by now, as
    // directory_iterator throws where there is none.
    FinishCopiesWork();
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(start / kCopiesFolderName))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(CopyNames, AreOfTwoFormsAndOnlyThoseReadBack) {
    // The order is padded to six digits but not cut to them: 42 becomes 000042, while 1234567
    // keeps its seven. Such names stop sorting as text in the order of saves once the digits grow,
    // so the number has to be parsed.
    EXPECT_EQ(CopyName(At(2026, 12, 5, 9, 3, 7), 42), "stat-2026-12-05-090307-000042.dat");
    EXPECT_EQ(CopyName(At(2026, 12, 5, 9, 3, 7), 1234567), "stat-2026-12-05-090307-1234567.dat");
    const auto numbered = ParseCopyName("stat-2026-12-05-090307-000042.dat");
    ASSERT_TRUE(numbered);
    EXPECT_EQ(numbered->time, At(2026, 12, 5, 9, 3, 7));
    EXPECT_EQ(numbered->order, 42u);
    EXPECT_EQ(ParseCopyName("stat-2026-12-05-090307-1234567.dat")->order, 1234567u);
    // The earlier form is still a copy, older than every numbered one.
    const auto earlier = ParseCopyName("stat-2026-12-05-090307.dat");
    ASSERT_TRUE(earlier);
    EXPECT_EQ(earlier->time, At(2026, 12, 5, 9, 3, 7));
    EXPECT_FALSE(earlier->order);
    // Each name misses a form by little: a digit too few or too many, a month 13, 30 February,
    // hour 24, minute 60, a capital letter, a sign among the digits, another separator or an order
    // of five digits. A looser parser would take files of the user's for copies, and pruning could
    // then remove them.
    for (const char* other :
         {"stat-2026-12-05-09030.dat", "stat-2026-12-05-0903070.dat", "stat-2026-13-05-090307.dat",
          "stat-2026-02-30-090307.dat", "stat-2026-12-05-240000.dat", "stat-2026-12-05-096000.dat",
          "Stat-2026-12-05-090307.dat", "stat-2026-12-05-090307.dat.bak",
          "stat-2026-12-05-090307 (2).dat", "stat-2026_12-05-090307.dat",
          "stat-+026-12-05-090307.dat", "stat-2026-12-05-090307-00042.dat",
          "stat-2026-12-05-090307-0000x2.dat", "stat-2026-12-05-090307_000042.dat",
          "stat-2026-12-05-090307-.dat", "moja kopia.dat", "stat.dat"})
        EXPECT_FALSE(ParseCopyName(other)) << other;
}

TEST(CopiesToRemove, KeepTheTwentyLastSavedAndTheLastOfEachOfThirtyDays) {
    std::vector<std::string> names;
    std::vector<std::string> expected;
    // The numbers run on through both loops, so here the order of saves agrees with the times in
    // the names. The tests after this one set the two against each other.
    std::uint64_t order = 1;
    // Three saves on each of the 40 days before: the last of each day up to 29 days back stays.
    for (int back = 40; back >= 1; --back) {
        const CivilDate day = DecodeDate(*EncodeDate(2026, 12, 22) - back);
        for (int hour : {8, 12, 20}) {
            const std::string name = CopyName({day, hour, 0, 0}, order++);
            names.push_back(name);
            // Of the 120 names, the 80 from 8:00 and 12:00 go, and so do the 11 evening ones from
            // 30 to 40 days back. The evenings of the 29 days before today stay, since today
            // counts as the first of the thirty days.
            if (hour != 20 || back >= kDailyCopiesDays) expected.push_back(name);
        }
    }
    // 25 saves today: the five first go, as no earlier day is at stake.
    for (int minute = 0; minute < 25; ++minute) {
        names.push_back(CopyName(At(2026, 12, 22, 10, minute, 0), order++));
        if (minute < 5) expected.push_back(names.back());
    }
    // Names of another form are never removed, however old they look.
    names.insert(names.end(), {"stat-1999-01-01-000000.dat.bak", "stare.dat", "stat.dat"});

    // Both lists are sorted before they are compared, so the test asks which names are removed and
    // not in what sequence they are returned.
    std::vector<std::string> removed = CopiesToRemove(names, {2026, 12, 22});
    std::sort(removed.begin(), removed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(removed, expected);
    // In numbers: 148 names, less the 96 removed (80 + 11 + 5), less the 3 of another form, leaves
    // 49, which is 20 recent copies and 29 evenings.
    EXPECT_EQ(names.size() - removed.size() - 3, kRecentCopiesKept + (kDailyCopiesDays - 1));
}

TEST(CopiesToRemove, GoByTheOrderOfSavesWhateverTheNamesTimes) {
    // Each case: the moments of the saved versions in save order. The copies kept are always
    // the last twenty saved (and, where their days differ, the last of each day).
    struct Case {
        const char* what;
        std::vector<LocalTime> times;
    };
    std::vector<Case> cases;
    {
        Case same{"thirty in one second", {}};
        for (int i = 0; i < 30; ++i) same.times.push_back(At(2026, 12, 22, 12, 0, 0));
        cases.push_back(same);
        Case back{"the clock an hour back half way", {}};
        for (int i = 0; i < 15; ++i) back.times.push_back(At(2026, 12, 22, 12, i, 0));
        // Saves 16 to 30 are named 11:15 to 11:29, before saves 1 to 15 at 12:00 to 12:14. Picking
        // the twenty latest times would keep the first fifteen saves and 26 to 30, and lose 16 to
        // 25, though they were saved later than the first fifteen.
        for (int i = 0; i < 15; ++i) back.times.push_back(At(2026, 12, 22, 11, 15 + i, 0));
        cases.push_back(back);
        Case ahead{"the clock a day ahead, then right", {}};
        for (int i = 0; i < 15; ++i) ahead.times.push_back(At(2026, 12, 23, 9, i, 0));
        for (int i = 0; i < 15; ++i) ahead.times.push_back(At(2026, 12, 22, 10, i, 0));
        cases.push_back(ahead);
    }
    for (const Case& c : cases) {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < c.times.size(); ++i)
            names.push_back(CopyName(c.times[i], i + 1));
        const std::vector<std::string> removed = CopiesToRemove(names, {2026, 12, 22});
        // With 30 saves the loop starts at index 10, the save of order 11, and goes to the last.
        // The check below is an upper bound of 10 removed, not an exact count, since a copy may
        // also stay as the last of its day.
        for (std::size_t i = c.times.size() - kRecentCopiesKept; i < names.size(); ++i)
            EXPECT_EQ(std::count(removed.begin(), removed.end(), names[i]), 0)
                << c.what << ": the save " << i + 1 << " of " << names.size() << " went";
        EXPECT_LE(removed.size(), c.times.size() - kRecentCopiesKept) << c.what;
    }
}

TEST(CopiesToRemove, TheEarlierFormIsOlderThanEveryNumberedCopyAndKeepIsNeverRemoved) {
    std::vector<std::string> names;
    // Numbered copies named for an earlier day than the copies of the earlier form.
    for (int i = 1; i <= 20; ++i) names.push_back(CopyName(At(2026, 12, 20, 9, i, 0), i));
    names.push_back("stat-2026-12-22-120000.dat");
    names.push_back("stat-2026-12-22-130000.dat");
    std::vector<std::string> removed = CopiesToRemove(names, {2026, 12, 22});
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (std::vector<std::string>{"stat-2026-12-22-120000.dat"}))
        << "the 12:00 copy is neither among the last twenty saved nor its day's last";
    // The same list with the 12:00 name passed as the one to keep: it was the sole candidate, so
    // nothing is left to remove.
    EXPECT_TRUE(CopiesToRemove(names, {2026, 12, 22}, "stat-2026-12-22-120000.dat").empty());
}

class SaveCopies : public ::testing::Test {
protected:
    // Records that differ with their seed.
    Players Version(std::uint32_t seed) {
        // The same seed has to give the same records each time, as a repeated seed stands for a
        // save without changes. The shape gives 3 players, 3 * 2 = 6 tournaments and 6 * 3 = 18
        // games, the counts that the test of the list expects.
        return rach::testing::MakePlayers(
            {.players = 3, .toursPerPlayer = 2, .gamesPerTour = 3, .seed = seed});
    }
    State StateWith(std::uint32_t seed) {
        State state;
        state.startDirectory = scratch.path();
        state.players = Version(seed);
        return state;
    }
    fs::path Database() const { return DatabasePath(scratch.path()); }
    fs::path Copies() const { return CopiesFolder(scratch.path()); }
    // The bytes of every copy, in the order of saves.
    std::vector<std::string> CopiesInSaveOrder() {
        // ListCopies gives the newest first, so the list is walked from its end. ReadCopy is used
        // instead of ReadBytes because an older copy may be a difference, whose file does not hold
        // the version's own bytes. It throws on a copy that cannot be read, so this helper suits
        // folders where every copy is sound.
        std::vector<DatabaseCopy> copies = ListCopies(scratch.path(), dates);
        std::vector<std::string> bytes;
        for (auto it = copies.rbegin(); it != copies.rend(); ++it)
            bytes.push_back(ReadCopy(it->path, dates));
        return bytes;
    }
    // Saves version seed with stat.dat's last change at `saved` (as the clock said when the file
    // it replaces was written) and today as now.
    SaveOutcome SaveAt(State& state, std::uint32_t seed, const LocalTime& saved,
                       const LocalTime& now) {
        // The order matters: the time is set first and the stamp is taken after it, so the state
        // knows the file as it stands right before the save. That time then gives the copy its
        // name. On a first save there is no file, and `saved` has no effect.
        if (fs::exists(Database())) SetModified(Database(), saved);
        state.databaseStamp = StampOf(Database());
        state.players = Version(seed);
        return SaveDatabase(state, dates, now);
    }

    ScratchDirectory scratch{"copies"};
    RegionalDates dates = TestDates("pl_PL");
};

TEST_F(SaveCopies, SequencesOfSavesKeepEveryVersionAUserCouldWantBack) {
    // Each sequence: the versions saved one after another (a seed each; a repeated seed is a save
    // that changes nothing), the moment each replaced file was written, and today for each save.
    struct Sequence {
        const char* what;
        std::vector<std::uint32_t> seeds;
        std::vector<LocalTime> moments;
    };
    const LocalTime noon = At(2026, 12, 22, 12, 0, 0);
    std::vector<Sequence> sequences;
    {
        // Seed 2 is saved 24 times in a row, but stat.dat changes its bytes once after the first
        // save. One version is replaced, so one copy is wanted, and the 23 repeats must not push
        // it out or add another.
        Sequence identical{"24 identical saves", {1, 2}, {noon, noon}};
        for (int i = 0; i < 23; ++i)
            identical.seeds.push_back(2), identical.moments.push_back(noon);
        sequences.push_back(identical);
        Sequence fast{"30 saves in one second", {}, {}};
        // 31 saves replace 30 versions, all named for the same second. The order number alone
        // tells their names apart, and the last twenty of them have to be there in sequence.
        for (std::uint32_t i = 1; i <= 31; ++i)
            fast.seeds.push_back(i), fast.moments.push_back(noon);
        sequences.push_back(fast);
        Sequence back{"the clock an hour back", {}, {}};
        for (std::uint32_t i = 1; i <= 12; ++i)
            back.seeds.push_back(i), back.moments.push_back(At(2026, 12, 22, 12, 5 * i, 0));
        for (std::uint32_t i = 13; i <= 26; ++i)
            back.seeds.push_back(i), back.moments.push_back(At(2026, 12, 22, 11, i, 0));
        sequences.push_back(back);
        // Versions 1 to 15 get moments on 23 December and 16 to 26 on 22 December, so for part of
        // the sequence a later save has an earlier name. The moment also serves as today, so the
        // day given to pruning goes back along with the clock.
        Sequence ahead{"the clock a day ahead, then right", {}, {}};
        for (std::uint32_t i = 1; i <= 15; ++i)
            ahead.seeds.push_back(i),
                ahead.moments.push_back(DaysAfter(At(2026, 12, 22, 9, i, 0), 1));
        for (std::uint32_t i = 16; i <= 26; ++i)
            ahead.seeds.push_back(i), ahead.moments.push_back(At(2026, 12, 22, 10, i, 0));
        sequences.push_back(ahead);
    }
    for (const Sequence& sequence : sequences) {
        // Both the copies and stat.dat go, so that the next sequence starts with no earlier
        // versions, which would otherwise turn up among its own.
        fs::remove_all(Copies());
        fs::remove(Database());
        State state = StateWith(0);
        // The distinct versions stat.dat held, in order, before the last one.
        std::vector<std::string> replaced;
        std::string current;
        for (std::size_t i = 0; i < sequence.seeds.size(); ++i) {
            const SaveOutcome outcome =
                SaveAt(state, sequence.seeds[i], sequence.moments[i], sequence.moments[i]);
            const std::string now = ReadBytes(Database());
            EXPECT_EQ(outcome == SaveOutcome::unchanged, now == current) << sequence.what;
            // The first save replaces nothing, which the test for an empty `current` leaves out.
            // The last version saved is not in `replaced` either: it is in stat.dat, not in
            // kopie/.
            if (now != current && !current.empty()) replaced.push_back(current);
            current = now;
        }
        // Every one of the last twenty versions replaced, in the order they were saved.
        const std::size_t wanted = std::min(replaced.size(), kRecentCopiesKept);
        const std::vector<std::string> kept = CopiesInSaveOrder();
        // More copies than wanted are allowed, as the last one of a day may stay beyond the
        // twenty. Fewer must end the test here: the iterator `kept.end() - wanted` below would
        // otherwise point before the beginning.
        ASSERT_GE(kept.size(), wanted) << sequence.what;
        EXPECT_TRUE(std::equal(replaced.end() - static_cast<std::ptrdiff_t>(wanted), replaced.end(),
                               kept.end() - static_cast<std::ptrdiff_t>(wanted)))
            << sequence.what;
        std::set<std::string> distinct(kept.begin(), kept.end());
        EXPECT_EQ(distinct.size(), kept.size()) << sequence.what << ": a version kept twice";
    }
}

TEST_F(SaveCopies, ASaveThatChangesNothingWritesNothing) {
    State state = StateWith(1);
    ASSERT_EQ(SaveDatabase(state, dates, TestNow()), SaveOutcome::written);
    // A second version is needed to have a copy at all. The first save has no file to replace and
    // makes no kopie/, and CopyNames could not list a folder that is not there.
    state.players = Version(2);
    ASSERT_EQ(SaveDatabase(state, dates, TestNow()), SaveOutcome::written);
    const FileStamp before = StampOf(Database());
    const std::set<std::string> copies = CopyNames(scratch.path());

    EXPECT_EQ(SaveDatabase(state, dates, TestNow()), SaveOutcome::unchanged);
    EXPECT_EQ(StampOf(Database()), before) << "the same file, not a new one of the same bytes";
    EXPECT_EQ(CopyNames(scratch.path()), copies);
    EXPECT_TRUE(DatabaseFileMatches(state, dates));
    // The change is made in memory alone, so the file and its stamp are as before and a difference
    // can be found only by comparing the records with what stat.dat holds.
    state.players.front().tours.front().games.front().score += 1;
    EXPECT_FALSE(DatabaseFileMatches(state, dates));
}

TEST_F(SaveCopies, EachCopyIsNamedForWhenItsVersionWasSaved) {
    State state = StateWith(1);
    SaveDatabase(state, dates, TestNow());
    const std::string first = ReadBytes(Database());
    // The file replaced here was last written on 30 November, while today is 22 December. The copy
    // has to take the first of the two, as its name tells when that version was saved and not when
    // it was put aside.
    SaveAt(state, 2, At(2026, 11, 30, 18, 45, 10), At(2026, 12, 22, 12, 0, 0));
    const std::string second = ReadBytes(Database());
    SaveAt(state, 3, At(2026, 12, 1, 7, 5, 0), At(2026, 12, 22, 12, 0, 1));

    EXPECT_EQ(CopyNames(scratch.path()),
              (std::set<std::string>{"stat-2026-11-30-184510-000001.dat.z",
                                     "stat-2026-12-01-070500-000002.dat"}))
        << "beyond the newest, a version is kept as its difference from the next";
    EXPECT_EQ(ReadCopy(Copies() / "stat-2026-11-30-184510-000001.dat.z", dates), first);
    EXPECT_EQ(ReadBytes(Copies() / "stat-2026-12-01-070500-000002.dat"), second);
    const std::vector<DatabaseCopy> listed = ListCopies(scratch.path(), dates);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].time, At(2026, 12, 1, 7, 5, 0));
    EXPECT_EQ(listed[1].time, At(2026, 11, 30, 18, 45, 10));
}

TEST_F(SaveCopies, AVersionKeptAgainCountsOnceAtItsLatestPlace) {
    State state = StateWith(1);
    SaveDatabase(state, dates, TestNow());
    const std::string first = ReadBytes(Database());
    SaveAt(state, 2, TestNow(), TestNow());
    const std::string second = ReadBytes(Database());
    // Version 2 is put aside and version 1 is back in stat.dat, while a copy of version 1 may be
    // in the folder already. The next save replaces version 1 once more; it must then be listed
    // one time, as the newest, and not at its old place as well.
    RestoreCopy(scratch.path(), ListCopies(scratch.path(), dates).front().path, dates, TestNow());
    ASSERT_EQ(ReadBytes(Database()), first);
    // SaveAt takes a new stamp of stat.dat, which is needed here: the restore wrote that file
    // without the state taking part.
    SaveAt(state, 3, TestNow(), TestNow());
    EXPECT_EQ(CopiesInSaveOrder(), (std::vector<std::string>{second, first}));
}

TEST_F(SaveCopies, OldCopiesGoAndOtherFilesInTheFolderStay) {
    fs::create_directories(Copies());
    // These are 25 names of the earlier form, one a day, with contents that are no database. That
    // does not matter to pruning, which goes by the names.
    for (int day = 1; day <= 25; ++day)
        WriteBytes(Copies() / ("stat-2026-10-" + std::string(day < 10 ? "0" : "") +
                               std::to_string(day) + "-120000.dat"),
                   "stara " + std::to_string(day) + "\r\n");
    WriteBytes(Copies() / "moja-kopia.dat", "moja\r\n");
    State state = StateWith(1);
    SaveDatabase(state, dates, TestNow());
    SaveAt(state, 2, TestNow(), At(2026, 12, 22, 13, 0, 0));

    const std::set<std::string> names = CopyNames(scratch.path());
    // There are 26 copies with the new numbered one. It takes one of the twenty places and the 19
    // latest old ones, 7 to 25 October, take the rest. The thirty days before 22 December begin on
    // 23 November, so no October copy stays as the last of its day. The one name more is the
    // user's file.
    EXPECT_EQ(names.size(), kRecentCopiesKept + 1);
    EXPECT_TRUE(names.count("moja-kopia.dat"));
    EXPECT_FALSE(names.count("stat-2026-10-06-120000.dat")) << "the oldest are removed";
    EXPECT_TRUE(names.count("stat-2026-10-07-120000.dat"));
}

TEST_F(SaveCopies, AFileOnAnotherFileSystemIsCopiedWhole) {
    // stat.dat links to a file where kopie/ cannot have a second name for it.
    const fs::path elsewhere = "/dev/shm";
    std::error_code ec;
    if (!fs::is_directory(elsewhere, ec)) GTEST_SKIP() << "no " << elsewhere;
    const fs::path real = elsewhere / scratch.path().filename();
    fs::create_directories(real);
    WriteBytes(real / "probe", "x");
    // A hard link cannot cross file systems, so the attempt itself tells whether the two folders
    // share one. If it succeeds, the case cannot be set up here and the test is skipped, after its
    // folder elsewhere is removed.
    fs::create_hard_link(real / "probe", scratch.path() / "probe", ec);
    if (!ec) {
        fs::remove_all(real);
        GTEST_SKIP() << elsewhere << " is on the same file system";
    }
    fs::remove(real / "probe");
    State state = StateWith(1);
    state.startDirectory = real;
    SaveDatabase(state, dates, TestNow());
    const std::string first = ReadBytes(real / "stat.dat");
    // The first save is made straight into the other folder, and the link is put in place after
    // it. The second save then meets a stat.dat that is a link to an older version.
    fs::create_symlink(real / "stat.dat", Database());
    state.startDirectory = scratch.path();
    state.players = Version(2);
    SaveDatabase(state, dates, TestNow());
    const std::vector<DatabaseCopy> copies = ListCopies(scratch.path(), dates);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadBytes(copies[0].path), first);
    // A count of one shows that the copy is a file of its own and not a second name of another
    // file. The check below shows that the save went through the link and wrote the file it points
    // to.
    EXPECT_EQ(fs::hard_link_count(copies[0].path), 1u);
    EXPECT_EQ(ReadBytes(real / "stat.dat"), FormatDatabase(state.players, dates));
    fs::remove_all(real);
}

TEST_F(SaveCopies, AKopieThatIsNoRealFolderStopsTheSaveAndIsNeverFollowed) {
    // Each case puts something other than a folder at kopie/ (false: not on this system, where
    // links need rights a test does not have); the save stops with the reason.
    struct Case {
        const char* what;
        std::function<bool(const fs::path& kopie, const fs::path& outside)> make;
        const char* reason;
    };
    ScratchDirectory outside("copies-outside");
    // The overload with an error code does not throw where links are refused. It returns false
    // through `make`, and the loop below passes over that case.
    const auto link = [](const fs::path& to, const fs::path& kopie) {
        std::error_code ec;
        fs::create_directory_symlink(to, kopie, ec);
        return !ec;
    };
    const std::vector<Case> cases{
        {"a file",
         [](const fs::path& kopie, const fs::path&) {
             WriteBytes(kopie, "plik");
             return true;
         },
         "to nie jest folder"},
        {"a link to a folder elsewhere",
         [&](const fs::path& kopie, const fs::path& elsewhere) { return link(elsewhere, kopie); },
         kSymbolicLink},
        {"a dangling link",
         [&](const fs::path& kopie, const fs::path& elsewhere) {
             return link(elsewhere / "nie-ma", kopie);
         },
         kSymbolicLink},
    };
    // Files named like copies outside, which a pruning through the link would remove.
    for (int i = 1; i <= 30; ++i)
        WriteBytes(outside.path() / CopyName(At(2026, 1, 1, 12, 0, 0), i), "cudze\r\n");
    const std::map<std::string, std::string> outsideBefore =
        rach::testing::ReadTree(outside.path());

    for (const Case& c : cases) {
        fs::remove_all(Copies());
        fs::remove(Database());
        State state = StateWith(1);
        // This save finds no stat.dat, so it has no need of kopie/ and leaves the name free for
        // the case to take. The second save, with other records, is the one that has to make a
        // copy.
        SaveDatabase(state, dates, TestNow());
        const std::string before = ReadBytes(Database());
        if (!c.make(Copies(), outside.path())) continue;
        state.players = Version(2);
        try {
            SaveDatabase(state, dates, TestNow());
            // Reached if the save did not throw. A save that went on without its copy would lose
            // the replaced version, so this counts as a failure even if stat.dat was written well.
            ADD_FAILURE() << c.what << ": saved without its copy";
        } catch (const FileError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("Nie można zachować wcześniejszej wersji"), std::string::npos)
                << message;
            EXPECT_NE(message.find("kopie"), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << c.what << ": " << message;
        }
        // The old bytes are still there, which holds if the copy is made before stat.dat is
        // replaced. Turning those two steps round would leave the new file written and the old
        // version gone.
        EXPECT_EQ(ReadBytes(Database()), before) << c.what;
        EXPECT_THROW(ListCopies(scratch.path(), dates), FileError) << c.what;
        // Removes the file or the link itself, not what a link points to, so the comparison of the
        // outside folder at the end sees just what the saves and listings did there.
        fs::remove(Copies());
    }
    EXPECT_EQ(rach::testing::ReadTree(outside.path()), outsideBefore);
}

TEST_F(SaveCopies, ListShowsEachCopyNewestFirstWithWhatItHolds) {
    EXPECT_TRUE(ListCopies(scratch.path(), dates).empty());
    State state = StateWith(1);
    SaveDatabase(state, dates, TestNow());
    state.players = rach::testing::MakePlayers(
        {.players = 2, .toursPerPlayer = 4, .gamesPerTour = 5, .seed = 7});
    SaveDatabase(state, dates, At(2026, 12, 22, 12, 30, 0));
    // A third version, so that the second one is replaced and gets a copy. Its counts are then 2
    // players, 2 * 4 = 8 tournaments and 8 * 5 = 40 games.
    state.players.front().name += "x";
    SaveDatabase(state, dates, At(2026, 12, 22, 13, 0, 0));
    // A copy of the earlier form, damaged, and a file of the user's.
    WriteBytes(Copies() / "stat-2026-12-01-080000.dat", "Jan\r\njan\r\n1 2 ");
    WriteBytes(Copies() / "notatki.dat", "x");

    const std::vector<DatabaseCopy> copies = ListCopies(scratch.path(), dates);
    // Three and not four: the user's file is left out because of its name. The damaged copy is
    // listed all the same, with its problem, so that a user can see it is there. It comes last, as
    // a name without a number ranks below the numbered ones.
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(ParseCopyName(PathText(copies[0].path.filename()))->order, 2u);
    EXPECT_TRUE(copies[0].readable);
    EXPECT_EQ(copies[0].players, 2u);
    EXPECT_EQ(copies[0].tournaments, 8u);
    EXPECT_EQ(copies[0].games, 40u);
    EXPECT_EQ(copies[1].players, 3u);
    EXPECT_EQ(copies[1].tournaments, 6u);
    EXPECT_EQ(copies[1].games, 18u);
    EXPECT_EQ(copies[2].path.filename(), "stat-2026-12-01-080000.dat");
    EXPECT_FALSE(copies[2].readable);
    EXPECT_FALSE(copies[2].problem.empty());
}

TEST_F(SaveCopies, RestoreKeepsTheCurrentFileFirstAndRefusesADamagedCopy) {
    State state = StateWith(1);
    SaveDatabase(state, dates, TestNow());
    const std::string older = ReadBytes(Database());
    state.players = Version(2);
    SaveDatabase(state, dates, At(2026, 12, 22, 12, 5, 0));
    const std::string current = ReadBytes(Database());
    const fs::path olderCopy = ListCopies(scratch.path(), dates).front().path;

    // The result is the path where the replaced file was kept. As the newest copy it is a whole
    // file, so its bytes can be compared directly with those read before the restore.
    const std::optional<fs::path> kept =
        RestoreCopy(scratch.path(), olderCopy, dates, At(2026, 12, 22, 14, 0, 0));
    EXPECT_EQ(ReadBytes(Database()), older);
    ASSERT_TRUE(kept && !kept->empty());
    EXPECT_EQ(ReadBytes(*kept), current) << "the replaced file is one step back";
    EXPECT_EQ(RestoreBytes(scratch.path(), older, TestNow()), std::nullopt)
        << "stat.dat holds that version already";

    // The names are noted before the two refused restores. The damaged file is planted after that
    // and taken away again at the end, so any other difference between the sets would come from a
    // restore that failed but still changed the folder.
    const std::set<std::string> names = CopyNames(scratch.path());
    WriteBytes(Copies() / "stat-2026-12-01-080000.dat", "Jan\r\njan\r\nx\r\n");
    EXPECT_THROW(RestoreCopy(scratch.path(), Copies() / "stat-2026-12-01-080000.dat", dates,
                             At(2026, 12, 22, 15, 0, 0)),
                 DatabaseError);
    // No file of this name exists, and that gives a FileError, while the copy above exists but
    // does not parse and gives a DatabaseError. Both have to be found out before stat.dat is
    // touched.
    EXPECT_THROW(RestoreCopy(scratch.path(), Copies() / "stat-2026-12-02-080000.dat", dates,
                             At(2026, 12, 22, 15, 0, 0)),
                 FileError);
    EXPECT_EQ(ReadBytes(Database()), older);
    fs::remove(Copies() / "stat-2026-12-01-080000.dat");
    EXPECT_EQ(CopyNames(scratch.path()), names);
}

TEST_F(SaveCopies, ACopyReadFirstSurvivesTheSaveBeforeItsRestore) {
    // The oldest of many copies is chosen; unsaved changes are saved before it is restored.
    State state = StateWith(100);
    SaveDatabase(state, dates, TestNow());
    const std::string oldest = ReadBytes(Database());
    // The 21 saves replace seed 100 and then seeds 1 to 20, which is 21 versions for twenty
    // places. Seed 100 is pruned, so the oldest copy listed is seed 1, and that is why the last
    // check expects bytes other than `oldest`.
    for (std::uint32_t seed = 1; seed <= 21; ++seed) SaveAt(state, seed, TestNow(), TestNow());
    const std::vector<DatabaseCopy> copies = ListCopies(scratch.path(), dates);
    ASSERT_EQ(copies.size(), kRecentCopiesKept);
    const fs::path chosen = copies.back().path;
    const std::string bytes = ReadCopy(chosen, dates);

    SaveAt(state, 50, TestNow(), TestNow());  // the unsaved changes
    FinishCopiesWork();
    EXPECT_FALSE(fs::exists(chosen)) << "pruned by that save, as the ring says";
    // Works from the bytes read earlier, as the save in between has pruned the chosen file. A
    // restore by path at this point would find nothing to read.
    RestoreBytes(scratch.path(), bytes, TestNow());
    EXPECT_EQ(ReadBytes(Database()), bytes);
    EXPECT_NE(bytes, oldest);
}

TEST_F(SaveCopies, TwentyVersionsOfALargeFileTakeLittleMoreThanTheRoomOfOne) {
    State state;
    state.startDirectory = scratch.path();
    state.players = rach::testing::MakePlayers(
        {.players = 60, .toursPerPlayer = 10, .gamesPerTour = 10, .seed = 5});
    SaveDatabase(state, dates, TestNow());
    std::vector<std::string> versions;
    for (int save = 0; save < 25; ++save) {
        versions.push_back(ReadBytes(Database()));
        // A change somewhere new each time: one score of one player.
        auto player = std::next(state.players.begin(), (save * 7) % 60);
        player->tours.front().games.front().score += 1;
        ASSERT_EQ(SaveDatabase(state, dates, TestNow()), SaveOutcome::written);
    }
    const std::vector<std::string> kept = CopiesInSaveOrder();
    ASSERT_EQ(kept.size(), kRecentCopiesKept);
    EXPECT_TRUE(std::equal(kept.begin(), kept.end(),
                           versions.end() - static_cast<std::ptrdiff_t>(kRecentCopiesKept)));
    std::uintmax_t room = 0;
    for (const auto& entry : fs::directory_iterator(Copies())) room += entry.file_size();
    const std::uintmax_t file = fs::file_size(Database());
    // The newest whole, every tenth in the order of saves deflated whole, the rest differences.
    EXPECT_LT(room, 2 * file) << "kopie/ holds " << room << " bytes for a file of " << file;
    // The copies kept have the orders 6 to 25. Of these, 10 and 20 are deflated whole, which makes
    // two. Order 25 is the plain newest file and is passed over, since `difference` is false for
    // it. That flag is true for each .dat.z name, so the header has to tell a deflated whole copy
    // from a real difference.
    std::size_t wholeDeflated = 0;
    for (const auto& entry : fs::directory_iterator(Copies())) {
        const std::optional<CopyNameParts> parts = ParseCopyName(PathText(entry.path().filename()));
        ASSERT_TRUE(parts && parts->order);
        if (!parts->difference) continue;
        const std::optional<CopyDeltaHeader> header = ReadCopyDeltaHeader(ReadBytes(entry.path()));
        ASSERT_TRUE(header);
        EXPECT_EQ(header->baseOrder == kNoBaseOrder, *parts->order % 10 == 0) << entry.path();
        wholeDeflated += header->baseOrder == kNoBaseOrder;
    }
    EXPECT_EQ(wholeDeflated, 2u);

    // A version kept whole is made once: the saves after it leave its file as it is.
    fs::path twentieth;
    for (const auto& entry : fs::directory_iterator(Copies()))
        if (ParseCopyName(PathText(entry.path().filename()))->order == 20u)
            twentieth = entry.path();
    ASSERT_FALSE(twentieth.empty());
    const FileStamp made = StampOf(twentieth);
    state.players.front().tours.front().games.front().score += 1;
    ASSERT_EQ(SaveDatabase(state, dates, TestNow()), SaveOutcome::written);
    FinishCopiesWork();
    EXPECT_EQ(StampOf(twentieth), made) << "deflated again at a later save";
}

TEST_F(SaveCopies, ADamagedDifferenceCostsOnlyTheVersionsUpToTheNextKeptWhole) {
    State state = StateWith(1);
    SaveDatabase(state, dates, TestNow());
    std::vector<std::string> versions;  // by order of saves, versions[0] is order 1
    for (std::uint32_t seed = 2; seed <= 15; ++seed) {
        // Read before the save, while stat.dat still holds the version about to be replaced. The
        // first one read becomes order 1, so order n is at index n - 1, which the check at the end
        // uses.
        versions.push_back(ReadBytes(Database()));
        SaveAt(state, seed, TestNow(), TestNow());
    }
    // Orders 1 .. 14 kept: 14 the newest whole, 10 deflated whole, the rest differences.
    const std::vector<DatabaseCopy> listed = ListCopies(scratch.text(), dates);
    ASSERT_EQ(listed.size(), 14u);
    const auto orderOf = [](const DatabaseCopy& copy) {
        return *ParseCopyName(PathText(copy.path.filename()))->order;
    };
    // The newest whole file removed by hand and order 12 damaged: 11 to 13 cannot be read (13
    // leads to the removed 14, 11 through 12); 10 and every version before it still can, each
    // with its own bytes.
    for (const DatabaseCopy& copy : listed) {
        if (orderOf(copy) == 14) fs::remove(copy.path);
        if (orderOf(copy) == 12) {
            std::string damaged = ReadBytes(copy.path);
            damaged[damaged.size() - 3] ^= 0x55;
            WriteBytes(copy.path, damaged);
        }
    }
    // Listed anew, because the earlier list was made before the damage. Order 9 is read through
    // 10, which needs no newer copy, so the broken part of the chain stops there.
    for (const DatabaseCopy& copy : ListCopies(scratch.text(), dates)) {
        const std::uint64_t order = orderOf(copy);
        if (order >= 11) {
            EXPECT_FALSE(copy.readable) << order;
        } else {
            ASSERT_TRUE(copy.readable) << order << ": " << copy.problem;
            EXPECT_EQ(ReadCopy(copy.path, dates), versions[order - 1]) << order;
        }
    }
}

TEST_F(SaveCopies, ExistingWholeCopiesBecomeDifferencesThatReadTheSame) {
    fs::create_directories(Copies());
    std::vector<std::string> versions;
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        State earlier = StateWith(seed);
        // The seed serves as the second and as the order, which gives the files the numbers 1 to
        // 3. They are written whole by hand, as a folder with no differences in it.
        const std::string name = CopyName(At(2026, 12, 20, 10, 0, static_cast<int>(seed)), seed);
        versions.push_back(FormatDatabase(earlier.players, dates));
        WriteBytes(Copies() / name, versions.back());
    }
    State state = StateWith(4);
    // No stat.dat exists yet, so this save makes no copy. The next one replaces version 4, and its
    // copy gets the order 4, one above the highest number already in the folder.
    SaveDatabase(state, dates, TestNow());
    SaveAt(state, 5, TestNow(), TestNow());
    versions.push_back(ReadBytes(Copies() / CopyName(TestNow(), 4)));
    const std::set<std::string> names = CopyNames(scratch.path());
    for (std::uint32_t seed = 1; seed <= 3; ++seed)
        EXPECT_TRUE(
            names.count(CopyName(At(2026, 12, 20, 10, 0, static_cast<int>(seed)), seed, true)))
            << seed;
    EXPECT_EQ(CopiesInSaveOrder(), versions);
}

TEST_F(SaveCopies, ADamagedDifferenceIsReportedAndLosesNoOtherVersion) {
    State state = StateWith(1);
    SaveDatabase(state, dates, TestNow());
    for (std::uint32_t seed = 2; seed <= 4; ++seed) SaveAt(state, seed, TestNow(), TestNow());
    // Versions 1 and 2 are differences leading to 3, the newest, kept whole.
    const std::vector<DatabaseCopy> before = ListCopies(scratch.path(), dates);
    ASSERT_EQ(before.size(), 3u);
    const fs::path middle = before[1].path;
    ASSERT_TRUE(ParseCopyName(PathText(middle.filename()))->difference);
    std::string damaged = ReadBytes(middle);
    // The third byte from the end lies in the compressed stream and not in the header, so the
    // header can still be read and the damage shows when the difference is applied.
    damaged[damaged.size() - 3] ^= 0x55;
    WriteBytes(middle, damaged);

    const std::vector<DatabaseCopy> listed = ListCopies(scratch.path(), dates);
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_TRUE(listed[0].readable);
    // Index 2 is the oldest version, whose own file was not touched. It is read through the
    // damaged one, so it is lost with it, and the restore below has to refuse it too.
    for (const std::size_t i : {std::size_t{1}, std::size_t{2}}) {
        EXPECT_FALSE(listed[i].readable) << i;
        EXPECT_NE(listed[i].problem.find("wybierz inną kopię"), std::string::npos)
            << listed[i].problem;
    }
    try {
        ReadCopy(middle, dates);
        ADD_FAILURE() << "a damaged difference read";
    } catch (const DatabaseError& error) {
        EXPECT_NE(std::string(error.what()).find("jest uszkodzona, więc jej nie przywrócono"),
                  std::string::npos)
            << error.what();
    }
    EXPECT_THROW(RestoreCopy(scratch.path(), listed[2].path, dates, TestNow()), DatabaseError);

    // The next saves keep what they can: the newest versions are whole and read.
    const std::string newest = ReadBytes(Database());
    // This replaces version 4, which becomes the newest whole copy. Version 3 may now be a
    // difference that leads to it, so its being readable shows that the damage to version 2 did
    // not spread to newer copies.
    SaveAt(state, 5, TestNow(), TestNow());
    const std::vector<DatabaseCopy> after = ListCopies(scratch.path(), dates);
    ASSERT_GE(after.size(), 2u);
    EXPECT_EQ(ReadCopy(after[0].path, dates), newest);
    EXPECT_TRUE(after[1].readable);
    // A newer version removed by hand leaves the ones that lead to it unreadable, not wrong.
    fs::remove(after[0].path);
    const std::vector<DatabaseCopy> orphaned = ListCopies(scratch.path(), dates);
    for (const DatabaseCopy& copy : orphaned) {
        if (ParseCopyName(PathText(copy.path.filename()))->difference) {
            EXPECT_FALSE(copy.readable) << copy.path;
        }
    }
}

TEST_F(SaveCopies, AWholeFileLeftBesideItsDifferenceIsOneVersionAndStaysReadable) {
    // As where the whole file could not be removed after its difference was written (a file
    // held open on Windows).
    State state = StateWith(1);
    SaveDatabase(state, dates, TestNow());
    const std::string first = ReadBytes(Database());
    SaveAt(state, 2, TestNow(), TestNow());
    SaveAt(state, 3, TestNow(), TestNow());
    const std::vector<DatabaseCopy> listed = ListCopies(scratch.path(), dates);
    ASSERT_EQ(listed.size(), 2u);
    const fs::path difference = listed[1].path;
    const std::string whole = PathText(difference.filename());
    ASSERT_TRUE(whole.ends_with(".dat.z"));
    // Dropping the two characters ".z" gives the name the whole file had, with the same time and
    // order. The folder now holds version 1 twice, once whole and once as a difference.
    WriteBytes(Copies() / whole.substr(0, whole.size() - 2), first);

    EXPECT_EQ(ListCopies(scratch.path(), dates).size(), 2u) << "one version, listed once";
    EXPECT_EQ(CopiesInSaveOrder().front(), first);
    SaveAt(state, 4, TestNow(), TestNow());
    const std::vector<std::string> kept = CopiesInSaveOrder();
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept.front(), first) << "the oldest version is still read back";
    // Once the next save's work is done the plain file is gone, and the checks above show that
    // version 1 can still be read and is counted once among the three.
    EXPECT_FALSE(CopyNames(scratch.path()).count(whole.substr(0, whole.size() - 2)));
}

}  // namespace
}  // namespace rach
