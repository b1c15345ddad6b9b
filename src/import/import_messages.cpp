/*
 * Builds the Polish UTF-8 texts that report missing sections, unreadable lines and a last line
 * without a line end.
 */
#include "import/import_messages.h"

#include "base/number_text.h"
#include "base/text.h"

namespace rach::import {

std::string NoSectionMessage(std::string_view playerName) {
    // The name is converted first, because Windows-1250 bytes would not be valid inside a UTF-8
    // message.
    return "W pliku nie ma partii gracza " + ShortForMessage(Cp1250ToUtf8(playerName)) +
           ". Partie turnieju pozostały bez zmian.";
}

std::string NoClubSectionMessage() {
    return "w pliku nie ma partii żadnego gracza z bazy; baza pozostała bez zmian";
}

std::string UnreadableClubMessage(std::size_t players) {
    return "żadnego wiersza partii nie można odczytać w sekcjach graczy: " +
           IntToStr(static_cast<std::int64_t>(players)) + "; baza pozostała bez zmian";
}

std::string SkippedLinesMessage(const ListingSection& section) {
    if (section.skippedLines == 0) return {};
    std::string text = "Pominięto nieprawidłowe wiersze listy: " +
                       IntToStr(static_cast<std::int64_t>(section.skippedLines));
    // The wording follows the count of numbers listed, not of lines skipped.
    text += section.skippedLineNumbers.size() == 1 ? " (wiersz " : " (wiersze ";
    for (std::size_t i = 0; i < section.skippedLineNumbers.size(); ++i) {
        if (i > 0) text += ", ";
        text += IntToStr(static_cast<std::int64_t>(section.skippedLineNumbers[i]));
    }
    // The list may hold fewer numbers than lines were skipped: 12 skipped with only 3 and 4 listed
    // gives "(wiersze 3, 4, …).".
    if (section.skippedLines > section.skippedLineNumbers.size()) text += ", …";
    text += ").";
    if (section.unterminatedLine != 0)
        text += " " + UnterminatedLineMessage(section.unterminatedLine) + ".";
    return text;
}

// The text ends without a full stop, so the caller closes the sentence, as SkippedLinesMessage
// does.
std::string UnterminatedLineMessage(std::size_t line) {
    return "Ostatni wiersz pliku (" + IntToStr(static_cast<std::int64_t>(line)) +
           ") nie kończy się znakiem końca wiersza, więc go nie wczytano: dopisz na jego końcu "
           "Enter i wczytaj plik ponownie";
}

}  // namespace rach::import
