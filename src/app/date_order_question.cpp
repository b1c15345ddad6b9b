/*
 * Loading is tried without an order first; an AmbiguousDateOrder thrown by it carries the readings
 * and example dates from which AskDateOrder builds its question. The button pressed leads back to
 * a reading, whose order goes into a second load.
 */
#include "app/date_order_question.h"

#include <QStringList>

namespace rach {

std::optional<DateOrder> AskDateOrder(Dialogs& dialogs, const AmbiguousDateOrder& ambiguous,
                                      const QString& decline) {
    const auto& readings = ambiguous.readings();
    const auto& texts = ambiguous.exampleTexts();
    QStringList examples;
    // Text i belongs with meanings[i] of each reading, so a reading needs at least as many
    // meanings as there are texts.
    for (int i = 0; i < static_cast<int>(texts.size()); ++i) {
        QStringList meanings;
        for (const AmbiguousDateOrder::Reading& reading : readings)
            meanings.push_back(
                QString::fromStdString(reading.meanings[static_cast<std::size_t>(i)]));
        examples.push_back(QStringLiteral("%1 to %2")
                               .arg(QString::fromStdString(texts[static_cast<std::size_t>(i)]),
                                    meanings.join(QStringLiteral(" albo "))));
    }
    // Buttons follow the order of readings, with decline last, so a button's index is also its
    // reading's index.
    QStringList buttons;
    for (const AmbiguousDateOrder::Reading& reading : readings) {
        QString button = QString::fromStdString(DateOrderName(reading.order));
        if (!reading.meanings.empty())
            button += QStringLiteral(" (%1)").arg(QString::fromStdString(reading.meanings.front()));
        buttons.push_back(button);
    }
    buttons.push_back(decline);
    const int choice = dialogs.Choose(
        {readings.size() == 2
             ? QStringLiteral("Daty w pliku stat.dat można odczytać na dwa sposoby.")
             : QStringLiteral("Daty w pliku stat.dat można odczytać na kilka sposobów."),
         QStringLiteral("Rachowniki"),
         QStringLiteral("Na przykład %1. Nic w pliku nie mówi, w jakiej kolejności zapisano dzień "
                        "i miesiąc (zależy to od ustawień regionalnych komputera, na którym plik "
                        "powstał). Wskaż ją; program ją zapamięta w tym folderze.")
             .arg(examples.join(QStringLiteral(", a "))),
         buttons, 0});
    // With two readings, 0 and 1 choose an order, 2 is decline and -1 a closed box; the last two
    // both give nothing.
    if (choice < 0 || choice >= static_cast<int>(readings.size())) return std::nullopt;
    return readings[static_cast<std::size_t>(choice)].order;
}

std::optional<State> LoadAskingDateOrder(
    Dialogs& dialogs, const QString& decline,
    const std::function<State(std::optional<DateOrder>)>& load) {
    try {
        return load(std::nullopt);
    } catch (const AmbiguousDateOrder& ambiguous) {
        const std::optional<DateOrder> order = AskDateOrder(dialogs, ambiguous, decline);
        if (!order) return std::nullopt;
        // This call is outside the try block, so whatever it throws, even a second
        // AmbiguousDateOrder, goes to the caller without another question.
        return load(order);
    }
}

}  // namespace rach
