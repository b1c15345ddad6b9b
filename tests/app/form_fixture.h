#pragma once
// A window in a fresh start directory, with message boxes and the file dialog answered from a
// script.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs.h"
#include "app/panel_look.h"
#include "app/start_up.h"
#include "app/tform1.h"
#include "platform/path_text.h"
#include "platform/regional_dates.h"
#include "support/scratch_directory.h"
#include "support/test_dates.h"

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace rach::testing {

struct ShownMessage {
    QString text;
    QString caption;
    MessageButtons buttons;
    MessageAnswer defaultAnswer = MessageAnswer::ok;  // what Enter presses
};

class ScriptedDialogs : public Dialogs {
public:
    using Dialogs::Message;
    MessageAnswer Message(const QString& text, const QString& caption, MessageButtons buttons,
                          MessageAnswer defaultAnswer) override;
    int Choose(const ChoiceBox& box) override;
    void OpenInBrowser(const QString& file) override;
    std::optional<QString> OpenFile(const OpenFileOptions& options) override;
    std::optional<TourAnswer> AskTour(const TourQuestion& question) override;
    void ErrorBox(const QString& text) override;
    std::optional<QString> ChooseFolder(const QString& title, const QString& directory) override;
    void OpenFolder(const QString& folder) override;
    std::optional<int> ChooseFromList(const QString& title, const QString& label,
                                      const QStringList& items) override;

    // Answers of the Yes/No questions, in order; a question without one fails the test.
    std::deque<MessageAnswer> answers;
    // Files the open dialog returns, in order (nothing: cancelled).
    std::deque<std::optional<QString>> files;

    // Answers of the tournament boxes, in order (nothing: cancelled).
    std::deque<std::optional<TourAnswer>> tours;
    std::vector<TourQuestion> tourQuestions;

    // Buttons pressed in the boxes with buttons of their own, in order.
    std::deque<int> choices;

    std::vector<ShownMessage> messages;
    std::vector<ChoiceBox> choiceBoxes;
    std::vector<QString> browsed;
    std::vector<OpenFileOptions> openDialogs;
    std::vector<QString> errorBoxes;

    // Folders the folder dialog returns, in order (nothing: cancelled); the titles it showed.
    std::deque<std::optional<QString>> folders;
    std::vector<QString> folderDialogs;
    std::vector<QString> openedFolders;
    // Lines chosen from lists, in order (nothing: cancelled); the items each list showed.
    std::deque<std::optional<int>> listChoices;
    std::vector<QStringList> lists;
};

class FormTest : public ::testing::Test {
protected:
    FormTest();
    ~FormTest() override;

    // Writes stat.dat (Windows-1250, "\n" stored as CR LF) into the start directory.
    void WriteDatabase(const std::string& utf8Lines);
    // Creates the window in the start directory and shows it.
    TForm1& Open();
    // Opens the window and the tournaments of a new player.
    TForm1& OpenPlayer(const QString& name, const QString& directory);

    // The one message shown since the last call; fails when there was not exactly one.
    ShownMessage TakeMessage();
    void ExpectNoMessage();

    const QFrame* VisiblePanel() const;

    ScratchDirectory scratch{"window"};
    const std::filesystem::path start = scratch.path();
    ScriptedDialogs dialogs;
    RegionalDates dates = rach::testing::TestDates("pl_PL");
    std::unique_ptr<TForm1> form;
};

// Windows-1250 bytes of a UTF-8 literal.
std::string Cp(const std::string& utf8);

std::vector<QString> Lines(const QListWidget& list);

}  // namespace rach::testing
