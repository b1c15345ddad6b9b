// The check box "Strona klubu" on MainPanel, under "Wczytaj turniej dla wszystkich…":
// remembered per start directory in the user's settings (app/user_settings.h), off until the
// user sets it; with it on, each generation also writes klub/index.html under the start
// directory for every player of the database with tournaments.

#include "app/tform1.h"
#include "app/user_settings.h"
#include "platform/file_io.h"
#include "site/generators.h"
#include "site/site_folders.h"

namespace rach {

void TForm1::ConnectClubPageBox() {
    main_->ClubPageBox.setChecked(ClubPageChosen(state_.startDirectory));
    connect(&main_->ClubPageBox, &QCheckBox::toggled, this, [this](bool on) {
        const QString unwritten = StoreClubPageChoice(state_.startDirectory, on);
        if (!unwritten.isEmpty())
            Refuse(QStringLiteral("Nie udało się zapamiętać ustawienia „Strona klubu” w %1; "
                                  "strona klubu będzie tworzona zgodnie z polem wyboru.")
                       .arg(unwritten));
    });
}

void TForm1::WriteClubPageIfChosen() {
    if (!main_->ClubPageBox.isChecked()) return;
    // Only the player just generated is sure to have its own pages in a folder it shares.
    const site::ClubMembers club = site::ClubMembersOf(state_.players, {currentPlayer_});
    try {
        site::GenerateClubPage(state_.startDirectory, club.members, dates_, club.unlinked);
    } catch (const FileError& error) {
        Refuse(QStringLiteral("Rachowniki gracza zostały utworzone, ale strony klubu nie udało "
                              "się utworzyć: %1")
                   .arg(QString::fromUtf8(error.what())));
    }
}

}  // namespace rach
