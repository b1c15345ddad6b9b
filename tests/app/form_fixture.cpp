/*
 * Runs the real main window without a person at it. Each scripted dialog records what it was asked
 * and takes the next answer from the front of its queue, so answers must be queued before the
 * click that needs them. An unscripted request usually fails the test and is answered with no or a
 * cancel, so the window can carry on. FormTest gives each test its own start directory and
 * settings, and its helpers write the database, open the window and take the recorded messages.
 * The main function prepares the environment before Qt starts.
 */
#include "form_fixture.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>

#include "base/text.h"
#include "support/file_bytes.h"

namespace rach::testing {

// A box with only an OK button uses up no answer, so scripts list answers just for real questions.
MessageAnswer ScriptedDialogs::Message(const QString& text, const QString& caption,
                                       MessageButtons buttons, MessageAnswer defaultAnswer) {
    messages.push_back({text, caption, buttons, defaultAnswer});
    if (buttons == MessageButtons::ok) return MessageAnswer::ok;
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return MessageAnswer::no;
    }
    const MessageAnswer answer = answers.front();
    answers.pop_front();
    return answer;
}

// Two kinds of nothing are told apart: an empty queue is a dialog the test did not expect, while a
// queued nullopt is the user cancelling.
std::optional<QString> ScriptedDialogs::OpenFile(const OpenFileOptions& options) {
    openDialogs.push_back(options);
    if (files.empty()) {
        ADD_FAILURE() << "unexpected file dialog";
        return std::nullopt;
    }
    // The entry is copied out before pop_front, which destroys it.
    const bool chosen = files.front().has_value();
    const QString file = chosen ? *files.front() : QString();
    files.pop_front();
    if (!chosen) return std::nullopt;
    return file;
}

// Works like OpenFile: an empty queue fails the test, a queued nullopt cancels the box.
std::optional<TourAnswer> ScriptedDialogs::AskTour(const TourQuestion& question) {
    tourQuestions.push_back(question);
    if (tours.empty()) {
        ADD_FAILURE() << "unexpected tournament box";
        return std::nullopt;
    }
    const bool answered = tours.front().has_value();
    const TourAnswer answer = answered ? *tours.front() : TourAnswer{};
    tours.pop_front();
    if (!answered) return std::nullopt;
    return answer;
}

// Unlike the other scripted dialogs, an empty queue is no failure here, so a test that does not
// care about the button need not script one.
int ScriptedDialogs::Choose(const ChoiceBox& box) {
    choiceBoxes.push_back(box);
    // Seen as a message too, for the tests that only read what was said.
    messages.push_back({box.text, box.caption, MessageButtons::ok, MessageAnswer::ok});
    // A box that keeps coming back would never end the test.
    if (choiceBoxes.size() > 100) {
        ADD_FAILURE() << "the same boxes again and again: " << box.text.toStdString();
        // From the 101st recorded box on, the answer is -1, the index of no button. Clearing
        // choiceBoxes starts the count again.
        return -1;
    }
    // Unscripted: Enter presses the default button.
    if (choices.empty()) return box.defaultButton;
    const int choice = choices.front();
    choices.pop_front();
    return choice;
}

void ScriptedDialogs::OpenInBrowser(const QString& file) { browsed.push_back(file); }

void ScriptedDialogs::ErrorBox(const QString& text) { errorBoxes.push_back(text); }

// Only the title is recorded; the directory the dialog would start in is ignored.
std::optional<QString> ScriptedDialogs::ChooseFolder(const QString& title, const QString&) {
    folderDialogs.push_back(title);
    if (folders.empty()) {
        ADD_FAILURE() << "unexpected folder dialog";
        return std::nullopt;
    }
    const std::optional<QString> folder = folders.front();
    folders.pop_front();
    return folder;
}

void ScriptedDialogs::OpenFolder(const QString& folder) { openedFolders.push_back(folder); }

std::optional<int> ScriptedDialogs::ChooseFromList(const QString&, const QString&,
                                                   const QStringList& items) {
    lists.push_back(items);
    if (listChoices.empty()) {
        ADD_FAILURE() << "unexpected list";
        return std::nullopt;
    }
    const std::optional<int> choice = listChoices.front();
    listChoices.pop_front();
    return choice;
}

FormTest::FormTest() {
    // Each test starts with settings of its own, so a choice one test remembers is not found
    // by the next.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(PathText(start / "settings")));
}

// The window goes first, so whatever it asks while closing has taken its answer before the queues
// are checked. A leftover entry means that an expected question never came.
FormTest::~FormTest() {
    form.reset();
    EXPECT_TRUE(dialogs.answers.empty()) << "scripted answers left over";
    EXPECT_TRUE(dialogs.files.empty()) << "scripted files left over";
    EXPECT_TRUE(dialogs.choices.empty()) << "scripted choices left over";
    EXPECT_TRUE(dialogs.tours.empty()) << "scripted tournament boxes left over";
}

// Text with a character outside Windows-1250 fails the test and gives an empty string.
std::string Cp(const std::string& utf8) {
    std::optional<std::string> cp1250 = Utf8ToCp1250(utf8);
    EXPECT_TRUE(cp1250.has_value()) << utf8;
    return cp1250.value_or(std::string());
}

std::vector<QString> Lines(const QListWidget& list) {
    std::vector<QString> lines;
    for (int i = 0; i < list.count(); ++i) lines.push_back(list.item(i)->text());
    return lines;
}

// The text is converted first and the line ends are widened afterwards, byte by byte: "a\nb" is
// stored as 61 0D 0A 62. No line end is added after the last line.
void FormTest::WriteDatabase(const std::string& utf8Lines) {
    std::string bytes;
    for (char c : Cp(utf8Lines)) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    WriteBytes(start / "stat.dat", bytes);
}

// stat.dat is read here, so WriteDatabase must come before. When a window is already open, the new
// one is built before the old one is destroyed; tests that imitate a restart therefore reset form
// first.
TForm1& FormTest::Open() {
    form = std::make_unique<TForm1>(dialogs, dates, LoadStartState(start, dates), &TestToday,
                                    &TestNow);
    form->show();
    return *form;
}

// An open window is used again, so a test can prepare it before this call. Both fields are filled
// before the click, which reads them.
TForm1& FormTest::OpenPlayer(const QString& name, const QString& directory) {
    if (!form) Open();
    form->mainPanel().PlayerCB.setEditText(name);
    form->mainPanel().Directory.setText(directory);
    form->mainPanel().MakeStats.click();
    EXPECT_EQ(VisiblePanel(), &form->tourPanel());
    return *form;
}

// The list is emptied after each call, so every expected message must be taken before the next one
// is shown. With several messages the test fails and the last is returned; with none the result is
// a blank message.
ShownMessage FormTest::TakeMessage() {
    EXPECT_EQ(dialogs.messages.size(), 1u);
    if (dialogs.messages.empty()) return {};
    ShownMessage message = dialogs.messages.back();
    dialogs.messages.clear();
    return message;
}

void FormTest::ExpectNoMessage() {
    for (const ShownMessage& m : dialogs.messages) {
        ADD_FAILURE() << "unexpected message: " << m.text.toStdString();
    }
    // Cleared so that the same messages are not reported again by a later check.
    dialogs.messages.clear();
}

// A child widget counts as visible only while its window is shown, so this needs the show call in
// Open. The result is null when no panel is visible.
const QFrame* FormTest::VisiblePanel() const {
    const QFrame* visible = nullptr;
    for (const QFrame* panel : form->panels()) {
        if (panel->isVisible()) {
            EXPECT_EQ(visible, nullptr) << "two panels visible";
            visible = panel;
        }
    }
    return visible;
}

}  // namespace rach::testing

int main(int argc, char* argv[]) {
    // Test discovery runs the program without the test's environment, and CTest passes on only
    // the first variable of the list.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Both variables are set before QApplication is created, because it picks its platform plugin
    // and takes over the locale at that point. Values already set from outside are kept.
    if (qEnvironmentVariableIsEmpty("LC_ALL")) qputenv("LC_ALL", "pl_PL.UTF-8");
    // The user's own settings are never read or written by a test.
    QStandardPaths::setTestModeEnabled(true);
    // Declared before the application, so the directory is removed only after the application is
    // gone. It serves code that runs outside a FormTest, whose constructor points the settings to
    // a directory of its own.
    const rach::testing::ScratchDirectory settings("settings");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(rach::PathText(settings.path())));
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Rachowniki"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
