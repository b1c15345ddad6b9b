/*
 * Picks the folder for the records and does not let go of the question until that folder is
 * checked and locked, or the user ends the program. ChooseStartDirectory gives the first
 * candidate, and SettleStartDirectory then loops over candidates: the first-use box if it applies,
 * the check of the folder, then the lock. A failure at any step becomes a text in problem, which
 * the refusal box shows before another folder is asked for. The lock is returned together with the
 * folder, so the caller holds it from the check onwards.
 */
#include "app/start_directory.h"

#include <QDir>

#include "model/database.h"
#include "platform/file_io.h"
#include "platform/path_text.h"
#include "platform/program_window.h"

namespace rach {

namespace {

namespace fs = std::filesystem;

const QString kCaption = QStringLiteral("Rachowniki");
const QString kChooseTitle = QStringLiteral("Folder danych");

// Does not follow links, so a stat.dat that is a link to a missing file still counts as there. An
// error counts as not there; ec is filled by the call on the left, so it must be tested second.
bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// Follows links; an error, such as a folder that may not be read, gives false like a missing one.
bool IsDirectory(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// The folder dialog opens where the user is likely to look: beside the folder shown.
QString DialogStart(const fs::path& folder) {
    // For a missing /srv/a/dane the dialog opens in /srv/a; an existing folder is opened itself.
    return FolderText(IsDirectory(folder) ? folder : folder.parent_path());
}

// Why folder is refused, and what now. The same program opened twice on one folder is no
// fault: most likely the user is looking for the first window, so ending is the default there.
ChoiceBox RefusalBox(const fs::path& folder, const std::string& problem, bool openInWindow) {
    // SettleStartDirectory goes by these positions: 0 asks for another folder, anything else ends
    // the program. The last value of each box below is its default button.
    const QStringList buttons{QStringLiteral("Wybierz inny folder…"), QStringLiteral("Zakończ")};
    if (openInWindow)
        return {
            QStringLiteral("Rachowniki są już otwarte w tym folderze: %1.").arg(FolderText(folder)),
            kCaption,
            QStringLiteral("Zakończ ten program i pracuj w tamtym oknie albo wybierz inny folder."),
            buttons, 1};
    return {QStringLiteral("Nie można trzymać zapisów w folderze %1: %2")
                .arg(FolderText(folder), WithFullStop(QString::fromStdString(problem))),
            kCaption, QStringLiteral("Wybierz inny folder albo zakończ program; nic nie zapisano."),
            buttons, 0};
}

// "Twoje zapisy będą w folderze …", after a remembered folder that vanished and before an
// earlier version's records left in the install folder.
QString FirstStartText(const StartRule& rule, const StartInputs& inputs) {
    QString text;
    // ChooseStartDirectory sets rememberedVanished only when remembered has a value, so it can be
    // dereferenced here.
    if (rule.rememberedVanished)
        text = QStringLiteral(
                   "Folderu %1, w którym ostatnio były zapisy, nie ma (może był na odłączonym "
                   "dysku).\n")
                   .arg(FolderText(*inputs.remembered));
    text += QStringLiteral("Twoje zapisy będą w folderze %1.").arg(FolderText(rule.directory));
    // Earlier versions were started in the install folder and kept the records there.
    if (!inputs.programFolder.empty() && Exists(DatabasePath(inputs.programFolder)))
        text += QStringLiteral(
                    "\nW folderze programu %1 jest plik stat.dat z wcześniejszej wersji: "
                    "przenieś go (i katalogi rachowników) do tego folderu albo wybierz inny.")
                    .arg(FolderText(inputs.programFolder));
    return text;
}

}  // namespace

QString FolderText(const fs::path& folder) {
    return QDir::toNativeSeparators(QString::fromStdString(PathText(folder)));
}

QString ReadStartArguments(const QStringList& arguments, const fs::path& current,
                           std::optional<fs::path>& argument) {
    // Cleared first, so a caller's earlier value does not outlive a start without arguments or
    // with wrong ones.
    argument.reset();
    if (arguments.size() == 2 && arguments[0] == QStringLiteral("--start")) {
        argument = PathFromUtf8(arguments[1].toStdString());
    } else if (arguments.size() == 1 && !arguments[0].startsWith(QStringLiteral("--"))) {
        // The program's own name is not expected in the list. A lone --start falls through to the
        // error, as does any other single argument beginning with two dashes.
        argument = PathFromUtf8(arguments[0].toStdString());
    } else if (!arguments.isEmpty()) {
        return QStringLiteral(
                   "Nieznane argumenty: %1. Program uruchamia się bez argumentów, z "
                   "folderem danych (rachowniki FOLDER) albo z --start FOLDER.")
            .arg(arguments.join(u' '));
    }
    // With current /srv/a, the argument dane becomes /srv/a/dane; an absolute path stays as it is,
    // and so does a relative one when current is unknown.
    if (argument && argument->is_relative() && !current.empty()) argument = current / *argument;
    return {};
}

StartRule ChooseStartDirectory(const StartInputs& inputs) {
    // Taken without a look at the disk: a wrong folder named by the user is refused later with a
    // reason, not quietly replaced by another.
    if (inputs.argument) return {*inputs.argument, StartSource::argument};
    if (!inputs.currentDirectory.empty() && Exists(DatabasePath(inputs.currentDirectory)))
        return {inputs.currentDirectory, StartSource::currentDirectory};
    if (inputs.remembered && IsDirectory(*inputs.remembered))
        return {*inputs.remembered, StartSource::remembered};
    // A remembered folder reaches this line only when IsDirectory refused it, so having a value is
    // enough to call it vanished.
    return {inputs.dataFolder, StartSource::dataFolder, inputs.remembered.has_value()};
}

std::string StartDirectoryProblem(const fs::path& directory, const fs::path& programFolder) {
    std::error_code ec;
    const fs::file_status status = fs::status(directory, ec);
    // Tested before ec, because a missing folder can set ec as well and would then get the
    // system's general text.
    if (status.type() == fs::file_type::not_found)
        return "folder nie istnieje (może był na odłączonym dysku albo został usunięty)";
    if (ec) return ErrorCodeText(ec);
    if (status.type() != fs::file_type::directory) return "to nie jest folder, tylko plik";
    // Compares the folders themselves, not their spelling, so a link to the program's folder is
    // refused too. If the comparison fails it gives false, and the write test below decides.
    if (!programFolder.empty() && fs::equivalent(directory, programFolder, ec))
        return "to folder, w którym zainstalowano program, a nie folder na zapisy; jeśli są w nim "
               "zapisy z wcześniejszej wersji, przenieś plik stat.dat (i katalogi rachowników) do "
               "innego folderu i wybierz go";
    // What a save will do: a temporary file beside stat.dat, made and at once removed again.
    try {
        const AtomicFile probe(DatabasePath(directory));
    } catch (const FileError& error) {
        return error.what();
    }
    return {};
}

std::unique_ptr<DatabaseLock> LockStartDirectory(const fs::path& directory, std::string& problem,
                                                 long* window) {
    // Only DatabaseInUse knows a holder, so it has its own catch before the general one. window is
    // written only when a window holds the lock; the caller has to set it to 0 beforehand.
    try {
        return std::make_unique<DatabaseLock>(DatabasePath(directory));
    } catch (const DatabaseInUse& inUse) {
        problem = inUse.what();
        if (window != nullptr && inUse.byWindow()) *window = inUse.holder();
    } catch (const std::exception& error) {
        problem = error.what();
    }
    return nullptr;
}

std::optional<UsableStart> SettleStartDirectory(Dialogs& dialogs, const StartInputs& inputs) {
    const StartRule rule = ChooseStartDirectory(inputs);
    fs::path candidate = rule.directory;
    // Only the default data folder gets the first-use box; it is the one folder this function
    // creates.
    bool firstUse = rule.source == StartSource::dataFolder;
    for (;;) {
        // Made anew on each pass, like window below, so one folder's refusal does not stick to the
        // next.
        std::string problem;
        if (firstUse && candidate.empty()) {
            problem =
                "system nie podaje folderu domowego użytkownika, więc nie ma folderu "
                "danych; wybierz folder na zapisy";
            // Without a folder to name, the first-use box is skipped; the problem already set also
            // skips the check and the lock, leading straight to the refusal.
            firstUse = false;
        }
        if (firstUse) {
            const int choice = dialogs.Choose(
                {FirstStartText(rule, inputs),
                 kCaption,
                 QStringLiteral("Możesz wybrać inny folder, także taki, w którym już jest plik "
                                "stat.dat z zapisami."),
                 {QStringLiteral("OK"), QStringLiteral("Wybierz inny…"), QStringLiteral("Zakończ")},
                 0});
            if (choice == 1) {
                if (const std::optional<QString> folder =
                        dialogs.ChooseFolder(kChooseTitle, DialogStart(candidate))) {
                    candidate = PathFromUtf8(folder->toStdString());
                    firstUse = false;
                }
                // After a choice the next pass checks the new folder; after a cancelled folder
                // dialog firstUse is still true, so the same box returns.
                continue;
            }
            if (choice != 0) return std::nullopt;
            std::error_code ec;
            // A folder that already exists is no error here. A failure goes to the refusal box,
            // and firstUse is cleared either way so that the first question is not asked again.
            fs::create_directories(candidate, ec);
            if (ec) problem = "nie można go utworzyć: " + ErrorCodeText(ec);
            firstUse = false;
        }
        if (problem.empty()) problem = StartDirectoryProblem(candidate, inputs.programFolder);
        std::unique_ptr<DatabaseLock> lock;
        long window = 0;
        if (problem.empty()) lock = LockStartDirectory(candidate, problem, &window);
        if (lock) return UsableStart{candidate, std::move(lock)};

        const int choice = dialogs.Choose(RefusalBox(candidate, problem, window > 0));
        if (choice != 0) {
            // Where the system lets it; else that window stays where the user left it.
            if (window > 0) BringWindowOfProcessForward(window);
            return std::nullopt;
        }
        // Cancelling keeps the candidate, and the next pass checks it again: a disk plugged in
        // meanwhile is then accepted, otherwise the refusal returns.
        if (const std::optional<QString> folder =
                dialogs.ChooseFolder(kChooseTitle, DialogStart(candidate)))
            candidate = PathFromUtf8(folder->toStdString());
    }
}

}  // namespace rach
