// The one save policy, on every system: temporary files carry the program's marker and only
// names of exactly that form are ever removed; a file changed meanwhile is kept and the new one
// written beside it under a name not yet used; a read-only file is refused; the messages name the
// file saved, in Polish.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

#include "base/text.h"
#include "platform/file_io.h"
#include "platform/path_text.h"
#include "support/file_bytes.h"
#include "support/scratch_directory.h"

namespace rach {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::ScratchDirectory;
using testing::WriteBytes;

// Lists every entry, directories included, so comparing the whole set also reveals a temporary
// file left behind or a user's file lost.
std::set<std::string> Names(const fs::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

// The complete sequence for a save. The target changes only at Commit; an AtomicFile destroyed
// before that leaves the old contents in place.
void Save(const fs::path& target, const std::string& bytes) {
    AtomicFile file(target);
    file.Write(bytes);
    file.Commit();
}

// The form is a dot, the target's own name, the marker and exactly six letters or digits. The
// refused names each miss one part of it: five or seven characters at the end, a hyphen among the
// six, another file's name, or no leading dot. Since a match permits deletion, loosening this
// check would put users' files at risk.
TEST(TemporaryNames, AreHiddenMarkedAndRecognisedOnlyInTheirExactForm) {
    EXPECT_EQ(TemporaryName("stat.dat", "Ab12Cd"), ".stat.dat.rachowniki-tmp-Ab12Cd");
    EXPECT_EQ(TemporaryPattern("stat.dat"), ".stat.dat.rachowniki-tmp-XXXXXX");
    EXPECT_TRUE(IsTemporaryNameOf(".stat.dat.rachowniki-tmp-Ab12Cd", "stat.dat"));
    for (const char* name :
         {"stat.dat.Ab12Cd", "stat.dat.backup", "stat.dat.202405", ".stat.dat.rachowniki-tmp-Ab12C",
          ".stat.dat.rachowniki-tmp-Ab12Cde", ".stat.dat.rachowniki-tmp-Ab-2Cd",
          ".inny.dat.rachowniki-tmp-Ab12Cd", "stat.dat.rachowniki-tmp-Ab12Cd"})
        EXPECT_FALSE(IsTemporaryNameOf(name, "stat.dat")) << name;
}

TEST(Save, RemovesOnlyLeftoversOfItsOwnFormAndKeepsTheUsersCopies) {
    ScratchDirectory directory("save-policy");
    const fs::path target = directory.path() / "stat.dat";
    // Names chosen to come close to the temporary form. The last two miss it narrowly, one by
    // belonging to inny.dat and the other by a seventh character.
    const std::set<std::string> usersFiles = {"stat.dat.backup",
                                              "stat.dat.202405",
                                              "stat.dat.kopia1",
                                              "stat.dat.KOPIA2",
                                              "stat.dat.Ab12Cd",
                                              "stat.dat.nowy",
                                              "stat.dat.lock",
                                              ".inny.dat.rachowniki-tmp-Ab12Cd",
                                              ".stat.dat.rachowniki-tmp-Ab12Cde"};
    for (const std::string& name : usersFiles) WriteBytes(directory.path() / name, "kopia");
    WriteBytes(directory.path() / ".stat.dat.rachowniki-tmp-Ab12Cd", "zostawiony");
    WriteBytes(directory.path() / ".stat.dat.rachowniki-tmp-000000", "zostawiony");
    // Katalo has six letters, so this name fits the form exactly and only being a directory spares
    // it.
    fs::create_directory(directory.path() / ".stat.dat.rachowniki-tmp-Katalo");

    RemoveLeftoverTemporaries(target);
    Save(target, "nowe");

    // The two files ending in Ab12Cd and 000000 are left out of the expected set: they have the
    // exact form and must be gone.
    std::set<std::string> expected = usersFiles;
    expected.insert("stat.dat");
    expected.insert(".stat.dat.rachowniki-tmp-Katalo");  // a directory is nobody's temporary file
    EXPECT_EQ(Names(directory.path()), expected);
    for (const std::string& name : usersFiles)
        EXPECT_EQ(ReadBytes(directory.path() / name), "kopia") << name;
    EXPECT_EQ(ReadBytes(target), "nowe");
}

TEST(Save, OfAFileChangedMeanwhileKeepsItAndWritesBesideUnderANewName) {
    ScratchDirectory directory("save-policy");
    const fs::path target = directory.path() / "stat.dat";
    WriteBytes(target, "wczytane");
    // Taken when the contents are read. The commit later compares the target with this stamp to
    // notice a change by someone else.
    const FileStamp read = StampOf(target);
    // Occupies the first choice of name, so the new file has to move on to stat.dat.nowy-2 instead
    // of overwriting an earlier kept copy.
    WriteBytes(directory.path() / "stat.dat.nowy", "wcześniej zachowane");

    AtomicFile file(target);
    file.Write("nasze");
    // Another program saves while this one writes and flushes: the comparison comes after.
    WriteBytes(target, "ich, dłuższe");
    // The target no longer matches the stamp, so it stays as the other program left it and our
    // bytes go beside it.
    const Committed committed = file.CommitUnlessChanged(read, ".nowy");

    ASSERT_EQ(committed.outcome, CommitOutcome::keptBeside);
    EXPECT_EQ(committed.keptAs.filename(), "stat.dat.nowy-2");
    EXPECT_EQ(ReadBytes(target), "ich, dłuższe");
    EXPECT_EQ(ReadBytes(committed.keptAs), "nasze");
    EXPECT_EQ(ReadBytes(directory.path() / "stat.dat.nowy"), "wcześniej zachowane");
    EXPECT_EQ(Names(directory.path()),
              (std::set<std::string>{"stat.dat", "stat.dat.nowy", "stat.dat.nowy-2"}));

    AtomicFile again(target);
    again.Write("nasze po raz drugi");
    // The stamp is taken afresh just before the commit, so nothing counts as changed and the
    // target is replaced.
    EXPECT_EQ(again.CommitUnlessChanged(StampOf(target), ".nowy").outcome,
              CommitOutcome::replaced);
    EXPECT_EQ(ReadBytes(target), "nasze po raz drugi");
}

TEST(Save, WithoutCommitLeavesTheFileAndNoTemporary) {
    ScratchDirectory directory("save-policy");
    const fs::path target = directory.path() / "stat.dat";
    WriteBytes(target, "stare");
    {
        // The inner scope matters: the destructor has to run before the checks, since it is what
        // removes the temporary file.
        AtomicFile file(target);
        file.Write("przerwane");
    }
    EXPECT_EQ(ReadBytes(target), "stare");
    EXPECT_EQ(Names(directory.path()), (std::set<std::string>{"stat.dat"}));
}

TEST(Save, OfAReadOnlyFileIsRefusedNamingIt) {
    ScratchDirectory directory("save-policy");
    const fs::path target = directory.path() / "stat.dat";
    WriteBytes(target, "stare");
    // Every write bit goes, for owner, group and others, so that the file counts as read-only on
    // each system.
    fs::permissions(target,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    try {
        // The refusal has to come from the constructor, before any data is written or a temporary
        // file is left in the folder.
        AtomicFile file(target);
        ADD_FAILURE() << "a read-only file was opened for replacing";
    } catch (const FileError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("tylko do odczytu"), std::string::npos) << message;
        EXPECT_NE(message.find(PathText(target)), std::string::npos) << message;
        // The message must speak of the file the user knows, not of the temporary one used
        // internally.
        EXPECT_EQ(message.find("rachowniki-tmp"), std::string::npos) << message;
    }
    fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(ReadBytes(target), "stare");
    EXPECT_EQ(Names(directory.path()), (std::set<std::string>{"stat.dat"}));
}

// The missing folder is reported on construction, and the message has to contain that folder's
// path, so the user sees where the save was headed.
TEST(Save, IntoAFolderThatIsNotThereSaysSoInPolish) {
    ScratchDirectory directory("save-policy");
    const fs::path target = directory.path() / "nie-ma" / "stat.dat";
    try {
        AtomicFile file(target);
        ADD_FAILURE() << "a file was made in a folder that is not there";
    } catch (const FileError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("nie ma takiego pliku ani katalogu"), std::string::npos) << message;
        EXPECT_NE(message.find(PathText(directory.path() / "nie-ma")), std::string::npos)
            << message;
    }
}

TEST(Save, UnderANamePastTheSystemsLimitSaysTheNameIsTooLong) {
    ScratchDirectory directory("save-policy");
    try {
        // Common file systems allow 255 bytes or characters in one name, so 300 is past the limit
        // even before the temporary marker is added.
        AtomicFile file(directory.path() / std::string(300, 'n'));
        ADD_FAILURE() << "a name of 300 characters was taken";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("nazwa jest za długa"), std::string::npos)
            << error.what();
    }
}

// The same reason has to read the same by either route, from an errno value or from a
// std::error_code.
TEST(Reasons, ArePolishForEveryReasonTheProgramCanMeet) {
    const struct {
        int error;
        const char* text;
    } reasons[] = {{ENOENT, "nie ma takiego pliku ani katalogu"},
                   {EACCES, "brak dostępu"},
                   {ENOSPC, "brak miejsca na dysku"},
                   {EROFS, "system plików jest tylko do odczytu"},
                   {EISDIR, "to jest katalog"},
                   {ENOTDIR, "to nie jest katalog"},
                   {EMLINK, "za dużo dowiązań"},
                   {EFBIG, "plik jest za duży"},
                   {ENAMETOOLONG, "nazwa jest za długa"},
                   {EBUSY, "zasób jest zajęty"},
                   {ETXTBSY, "plik jest używany przez inny program"}};
    for (const auto& reason : reasons) EXPECT_EQ(ErrnoText(reason.error), reason.text);
    EXPECT_EQ(ErrorCodeText(std::make_error_code(std::errc::no_such_file_or_directory)),
              "nie ma takiego pliku ani katalogu");
}

TEST(MessageTexts, AreShortWithBothEndsAndShowControlBytes) {
    EXPECT_EQ(ShortForMessage("zwykły tekst"), "zwykły tekst");
    // The length of 8 is given because the text holds a NUL, which would otherwise end it after
    // the first letter. Each control byte is shown as \x and two capital hex digits, so 0x1b
    // becomes \x1B and cannot act on a terminal.
    EXPECT_EQ(ShortForMessage(std::string("a\0b\x1b[31m", 8)), "a\\x00b\\x1B[31m");
    // Builds 30 + 4000 + 11 = 4041 characters in 8041 bytes, as ż takes two bytes in UTF-8. Both
    // ends must survive the cut, with an ellipsis between them.
    std::string longText(30, 'a');
    for (int i = 0; i < 4000; ++i) longText += "ż";
    longText += "koniec.html";
    const std::string shown = ShortForMessage(longText);
    EXPECT_TRUE(shown.starts_with(std::string(29, 'a'))) << shown;
    EXPECT_TRUE(shown.ends_with("koniec.html")) << shown;
    EXPECT_NE(shown.find("…"), std::string::npos);
    EXPECT_LE(shown.size(), 60u * 2);  // 60 characters, at most two bytes each here
    // Three bytes for each character leaves room for the ellipsis, which takes three in UTF-8.
    EXPECT_LE(PathForMessage(fs::path(std::string(4096, 'k'))).size(), kPathInMessageLength * 3);
}

}  // namespace
}  // namespace rach
