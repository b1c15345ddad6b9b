// The check box "Wykresy i bilanse" on MainPanel: remembered per player name and directory in
// the user's settings (app/user_settings.h), off until the user sets it, and handed to the
// generation.

#include "app/tform1.h"
#include "app/user_settings.h"
#include "app/widget_text.h"

namespace rach {

namespace {

// The row the box takes above the buttons.
constexpr int kExtrasRow = 22;

}  // namespace

void TForm1::BuildExtrasBox() {
    const int row = MakeStats.y();
    for (QWidget* below : MainPanel.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (below->y() >= row) below->move(below->x(), below->y() + kExtrasRow);
    MainPanel.resize(MainPanel.width(), MainPanel.height() + kExtrasRow);
    ExtrasBox.setParent(&MainPanel);
    ExtrasBox.setObjectName(QStringLiteral("ExtrasBox"));
    ExtrasBox.setText(QStringLiteral("Wykresy i bilanse"));
    ExtrasBox.setToolTip(QStringLiteral(
        "Dodaje do rachowników wykresy rankingu, bilanse z rywalami, sezony i serie"));
    ExtrasBox.setGeometry(8, row, 212, 18);
    setTabOrder(&Directory, &ExtrasBox);
    setTabOrder(&ExtrasBox, &MakeStats);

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
