// The check box "Wykresy i bilanse" on MainPanel: remembered per player name and directory in
// the user's settings (app/user_settings.h), off until the user sets it, and handed to the
// generation.

#include "app/tform1.h"
#include "app/user_settings.h"
#include "app/widget_text.h"

namespace rach {

void TForm1::ConnectExtrasBox() {
    // The box follows the typed name and directory until the user sets it: a player chosen
    // before must not hand its choice to a new one.
    connect(&ExtrasBox, &QCheckBox::clicked, this, [this] { extrasSetByUser_ = true; });
    const auto follow = [this] {
        if (extrasSetByUser_) return;
        const std::optional<std::string> name = FromWidgetText(PlayerCB.currentText());
        const std::optional<std::string> directory = FromWidgetText(Directory.text());
        if (name && directory) ShowRememberedExtras(*name, *directory);
    };
    connect(&PlayerCB, &QComboBox::editTextChanged, this, follow);
    connect(&Directory, &QLineEdit::textChanged, this, follow);
}

void TForm1::ShowRememberedExtras(const std::string& name, const std::string& directory) {
    ExtrasBox.setChecked(ExtrasChosen(name, directory));
    extrasSetByUser_ = false;
}

void TForm1::RememberExtras(const Player_& player) {
    extras_ = ExtrasBox.isChecked();
    const QString unwritten = StoreExtrasChoice(player.name, player.directory, extras_);
    if (!unwritten.isEmpty())
        Refuse(QStringLiteral("Nie udało się zapamiętać ustawienia „Wykresy i bilanse” w %1; "
                              "rachowniki zostaną utworzone zgodnie z polem wyboru.")
                   .arg(unwritten));
}

}  // namespace rach
