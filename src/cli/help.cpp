// rachowniki-cli --help, help COMMAND and --version.

#include <iostream>
#include <string_view>

#include "base/version.h"
#include "cli/cli.h"

namespace rach::cli {

namespace {

// Answers requests for help and for the version from two hand-kept texts: the syntax lines in
// kUsage and a table giving a description of each command. Plain help prints the whole usage. Help
// for one command finds its table entry, cuts that command's syntax lines out of kUsage by
// searching for them, and prints the description below. The command check reads the same table, so
// a command has to stand in both places under the same spelling. Wrong arguments go to Usage,
// which answers on standard error with status 2.
struct CommandHelp {
    // Compared exactly, case included, and also built into the text searched for in kUsage, so it
    // must be spelled as it is there.
    std::string_view name;
    std::string_view text;  // what the command does, after the usage
};

// A command without an entry here is unknown to both IsCommand and RunHelp, even if kUsage lists
// it: "help" and "--version" are such cases, so "help help" ends as an unknown command. Each text
// ends with its own line break, because RunHelp prints it with nothing added.
const CommandHelp kCommands[] = {
    {"check",
     "Odczytuje stat.dat z katalogu startowego, sprawdza, czy jest cały i nieuszkodzony, i\n"
     "wypisuje, ile zawiera: \"gracze: P, turnieje: T, partie: G\". Niczego nie zapisuje.\n"
     "Plik .rachowniki-odzysk w katalogu (niezapisane zmiany okna) zgłasza na standardowym\n"
     "wyjściu błędów.\n"},
    {"generate",
     "Tworzy rachowniki (stronę ze statystykami) gracza o tej nazwie i tym katalogu, tak jak\n"
     "przycisk \"Generuj rachowniki\" w oknie, ale bez zapisywania stat.dat. Z --all tworzy\n"
     "rachowniki każdego gracza, który ma choć jeden turniej. Dla każdej zapisanej strony\n"
     "wypisuje \"Rachowniki gracza NAZWA: KATALOG\", a na końcu \"strony: zapisane W, bez\n"
     "zmian K\": plików, których treść się nie zmieniła, nie zapisuje ponownie. Gracza,\n"
     "którego folder na rachowniki ma inny gracz z turniejami, nie tworzy: wypisuje parę\n"
     "i kończy się kodem 1 (z --all pomija oba).\n"
     "  --extras   dodaje do stron dział \"Wykresy i bilanse\"\n"
     "  --club     (tylko z --all) tworzy też stronę klubu, klub/index.html w katalogu\n"
     "             startowym\n"
     "  --jobs N   ile stron tworzyć naraz (domyślnie tyle, ile procesor ma rdzeni); gracze\n"
     "             o tym samym katalogu stron są tworzeni po kolei\n"},
    {"import",
     "Zastępuje partie N-tego turnieju gracza (1 = pierwszy na liście) partiami z części\n"
     "PLIKU (wydruku turnieju) o tym graczu, bierze z niej ranking turnieju i zapisuje\n"
     "stat.dat. Wypisuje \"partie: G, pominięte wiersze: S\".\n"},
    {"import-all",
     "Dodaje turniej NAZWA_TURNIEJU z dnia DATA każdemu graczowi bazy, o którym PLIK (wydruk\n"
     "turnieju) ma część, z jego partiami i rankingiem, i zapisuje stat.dat raz, na końcu.\n"
     "Dla każdego gracza wypisuje wiersz\n"
     "  NAZWA, KATALOG: dodano; partie G, pominięte wiersze S\n"
     "(albo \"zastąpiono\", albo \"już jest, bez zmian\"), a na końcu wiersz \"razem: ...\".\n"
     "DATA jak w oknie: 1.05.2026, 1.05.26, 1 maja 2026 albo 2026-05-01.\n"
     "  --replace  gracz, który ma już turniej tej nazwy z tego dnia, dostaje nowe partie\n"
     "             (bez tej opcji jego turniej zostaje bez zmian)\n"
     "  --dry-run  tylko pokazuje, co by się stało; niczego nie zapisuje\n"},
    {"publish",
     "Wysyła utworzone już rachowniki gracza (z --all: każdego gracza z turniejami, a z --club\n"
     "także stronę klubu) na serwer ustawiony w oknie przyciskiem \"Serwer…\" albo podany\n"
     "w --to, przez SFTP albo FTP z szyfrowaniem TLS (FTPS); zwykłego FTP program nie używa.\n"
     "Folder na serwerze odpowiada katalogowi startowemu: rachowniki są w nim pod swoimi\n"
     "katalogami, strona klubu w klub/. Wysyła tylko pliki zmienione od ostatniego wysłania na\n"
     "ten serwer i usuwa z niego strony, które sam wysłał, a których rachowniki już nie mają;\n"
     "innych plików na serwerze nie rusza. Każdy plik trafia najpierw pod nazwę tymczasową,\n"
     "a potem zastępuje dawny, więc czytelnik nie zobaczy połowy strony; przerwane wysyłanie\n"
     "następnym razem dokończy. Na końcu wypisuje \"wysłano W plików, bez zmian K, usunięto U\".\n"
     "Hasło bierze z systemowego magazynu haseł, ze zmiennej RACHOWNIKI_HASLO albo pyta o nie\n"
     "w terminalu (bez wyświetlania); do SFTP wystarczy też klucz użytkownika (~/.ssh).\n"
     "Klucz serwera SFTP przy pierwszym połączeniu pokazuje i pyta, czy mu zaufać; zmienionego\n"
     "klucza nie przyjmuje. Certyfikat FTPS musi potwierdzić system, a certyfikat z własnym\n"
     "podpisem tylko po sprawdzeniu odcisku jego klucza. Bez terminala nieznany klucz albo\n"
     "certyfikat jest odrzucany.\n"
     "  --to ADRES            sftp://użytkownik@serwer:port/folder albo ftps://…; folder od\n"
     "                        katalogu domowego, a po \"//\" od korzenia serwera\n"
     "  --host-key SHA256:…   przyjmuje ten (i tylko ten) klucz serwera SFTP\n"
     "  --cert-sha256 SHA256:…  przyjmuje ten (i tylko ten) klucz certyfikatu serwera FTPS\n"
     "  --dry-run             tylko wypisuje, co by wysłał i usunął; niczego nie wysyła\n"},
    {"restore",
     "Każdy zapis, który zmienia stat.dat, najpierw zachowuje zastępowany plik w folderze kopie\n"
     "katalogu startowego (kopie/stat-RRRR-MM-DD-GGMMSS-NNNNNN.dat: chwila zapisu tej wersji\n"
     "i numer kolejny zapisu; 20 ostatnich różnych wersji i ostatnia z każdego z 30 dni).\n"
     "Z --list wypisuje te kopie, najnowszą pierwszą: nazwę, czas zapisu i to, co zawierają.\n"
     "Z nazwą KOPII z listy (albo ścieżką pliku) wstawia ją w miejsce stat.dat; bieżący plik\n"
     "najpierw zachowuje jako kopię, więc i to można cofnąć. Uszkodzonej kopii nie przywraca.\n"},
    {"where",
     "Wypisuje folder danych, którego używa okno: ten, z którego korzystało ostatnio (póki\n"
     "istnieje), a z --default folder domyślny: Dokumenty\\Rachowniki w Windows; w Linuksie\n"
     "Rachowniki w folderze dokumentów ($XDG_DOCUMENTS_DIR, np. ~/Dokumenty/Rachowniki), a gdy\n"
     "go nie ma, ~/Rachowniki. Niczego nie tworzy. Polecenia bez --start pracują w katalogu\n"
     "bieżącym, gdy jest w nim stat.dat, a inaczej w tym folderze.\n"},
};

// Ends with a space, since PrintVersion puts the version number right after it.
const char* const kVersionText = "rachowniki-cli (Rachowniki) ";

}  // namespace

// The layout matters to RunHelp, which searches for two spaces, "rachowniki-cli", a space, the
// command's name and a space. A syntax line that breaks this pattern still shows in the full usage
// but vanishes from "help COMMAND". Neighbouring literals join into one line, so a long syntax may
// be split in the source, but a line break inside it would cut off the rest there. The last line
// repeats the values of kExitOk, kExitFailure and kExitUsage and has to change with them.
const char* const kUsage =
    "użycie:\n"
    "  rachowniki-cli check      [--start KATALOG]\n"
    "  rachowniki-cli generate   [--start KATALOG] --player NAZWA --dir KATALOG_STRONY [--extras]\n"
    "  rachowniki-cli generate   [--start KATALOG] --all [--extras] [--club] [--jobs N]\n"
    "  rachowniki-cli import     [--start KATALOG] --player NAZWA --dir KATALOG_STRONY --tour N"
    " PLIK\n"
    "  rachowniki-cli import-all [--start KATALOG] --name NAZWA_TURNIEJU --date DATA [--dry-run]"
    " [--replace] PLIK\n"
    "  rachowniki-cli publish    [--start KATALOG] --player NAZWA --dir KATALOG_STRONY [--dry-run]"
    " [--to ADRES] [--host-key SHA256:…] [--cert-sha256 SHA256:…]\n"
    "  rachowniki-cli publish    [--start KATALOG] --all [--club] [--dry-run] [--to ADRES]"
    " [--host-key SHA256:…] [--cert-sha256 SHA256:…]\n"
    "  rachowniki-cli restore    [--start KATALOG] --list\n"
    "  rachowniki-cli restore    [--start KATALOG] KOPIA\n"
    "  rachowniki-cli where      [--default]   folder danych okna\n"
    "  rachowniki-cli help [POLECENIE]   opis polecenia\n"
    "  rachowniki-cli --version          wersja programu\n"
    "KATALOG: katalog startowy, w którym leży stat.dat (domyślnie katalog bieżący).\n"
    "--date-order dmy|mdy|ymd (z każdym poleceniem oprócz where): kolejność dnia i miesiąca w\n"
    "  datach stat.dat, które da się odczytać na dwa sposoby (3/10/2026); zapamiętywana w "
    "folderze.\n"
    "stan wyjścia: 0 powodzenie, 1 błąd (komunikat w jednym wierszu), 2 złe argumenty\n";

// True for names in kCommands, compared whole: "import" matches, while "imp", "Import" and an
// empty name do not.
bool IsCommand(std::string_view name) {
    for (const CommandHelp& command : kCommands)
        if (command.name == name) return true;
    return false;
}

// args holds what follows the word help: nothing for the whole usage, or one command name.
int RunHelp(const std::vector<std::string>& args) {
    // Returning here for an empty list is what makes args.front() valid further down.
    if (args.empty()) {
        std::cout << kUsage << "Więcej o poleceniu: rachowniki-cli help POLECENIE; podręcznik: "
                  << kGuidePlace << ".\n";
        return kExitOk;
    }
    // Tested before the name is looked up, so "help check abc" reports "abc" and prints no
    // description.
    if (args.size() > 1) return Usage("nadmiarowy argument: " + args[1]);
    for (const CommandHelp& command : kCommands) {
        if (command.name != args.front()) continue;
        std::cout << "użycie:\n";
        // The command's own lines of the usage.
        const std::string_view usage = kUsage;
        // The space at the end keeps apart names that begin alike: for "import" the search passes
        // over the "import-all" line, where a hyphen follows the name.
        const std::string prefix = "  rachowniki-cli " + std::string(command.name) + " ";
        // Goes through all matches, as a command may have several forms: "generate" has two lines,
        // one with --player and one with --all. Searching on from at + 1 keeps the loop from
        // finding the same line for ever. The length counts the line break too, so each piece ends
        // its own line; were the last break absent, npos + 1 would wrap to 0 and substr would take
        // the rest of the text.
        for (std::size_t at = usage.find(prefix); at != std::string_view::npos;
             at = usage.find(prefix, at + 1))
            std::cout << usage.substr(at, usage.find('\n', at) + 1 - at);
        std::cout << command.text;
        return kExitOk;
    }
    // Reached when no entry has the name; the result is kExitUsage, as for a surplus argument.
    return Usage("nieznane polecenie: " + args.front());
}

int PrintVersion() {
    std::cout << kVersionText << ProgramVersion() << "\n";
    return kExitOk;
}

}  // namespace rach::cli
