// The check box "Strona klubu" on MainPanel, under "Wczytaj turniej dla wszystkich…":
// remembered per start directory in the user's settings (app/user_settings.h), off until the
// user sets it; with it on, each generation also writes klub/index.html under the start
// directory for every player of the database with tournaments.

#include <vector>

#include "app/tform1.h"
#include "app/user_settings.h"
#include "editing/player_choice.h"
#include "platform/file_io.h"
#include "site/generators.h"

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
    std::vector<const Player_*> members;
    std::vector<const Player_*> everyone;
    for (const Player_& player : state_.players) {
        everyone.push_back(&player);
        if (!player.tours.empty()) members.push_back(&player);
    }
    // A folder two players share holds the pages of the one generated last: only the player
    // just generated is sure to have a site there, so the others sharing one are not linked.
    std::vector<const Player_*> unlinked;
    for (const auto& [first, second] : SharedSiteFolders(everyone))
        for (const Player_* sharing : {first, second})
            if (sharing != currentPlayer_) unlinked.push_back(sharing);
    try {
        site::GenerateClubPage(state_.startDirectory, members, dates_, unlinked);
    } catch (const FileError& error) {
        Refuse(QStringLiteral("Rachowniki gracza zostały utworzone, ale strony klubu nie udało "
                              "się utworzyć: %1")
                   .arg(QString::fromUtf8(error.what())));
    }
}

}  // namespace rach
