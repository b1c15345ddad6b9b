/*
 * Turns a server address into a Destination and back, and keeps it in a file of the start
 * directory. ParseDestination splits the address first and decodes the percent signs afterwards,
 * so an encoded separator in the user name stays part of the name. DestinationUrl writes the one
 * normal form, and the saved file, the key and the credential name are all built from it; a change
 * to that form therefore reaches all three. Parsing reports a problem as text, while reading the
 * saved file throws it as FileError.
 */
#include "publish/destination.h"

#include "publish/credential_store.h"

#include <charconv>
#include <cstdio>

#include "base/text.h"
#include "platform/file_io.h"
#include "platform/path_text.h"
#include "site/site_state.h"

namespace rach::publish {

namespace {

bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

// Works byte by byte, so a UTF-8 letter becomes several escapes: "ż" gives "%C5%BC". Characters in
// alsoKept pass through unescaped, as "/" does for folders.
std::string PercentEncoded(std::string_view text, std::string_view alsoKept) {
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (Unreserved(c) || alsoKept.find(ch) != std::string_view::npos) {
            out += ch;
        } else {
            // Room for "%", two digits and the closing zero.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Undoes PercentEncoded; nothing is returned when a "%" lacks two hex digits after it.
std::optional<std::string> Decoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // In "a%4" the "%" is at 1 and 1 + 2 reaches the size 3, so it is refused before reading
        // past the end.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

// The cast matters where char is signed: bytes of UTF-8 letters would be negative and count as
// control bytes.
bool HasControlByte(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
    return false;
}

constexpr const char* kAddressForm =
    "; podaj adres w postaci sftp://użytkownik@serwer:port/folder albo "
    "ftps://użytkownik@serwer:port/folder";

}  // namespace

// Returns the Destination, or the problem in Polish for the user to read.
std::variant<Destination, std::string> ParseDestination(std::string_view url) {
    Destination out;
    std::string_view rest = url;
    if (rest.starts_with("sftp://")) {
        out.protocol = Protocol::sftp;
        out.port = kSftpPort;
        rest.remove_prefix(7);
    } else if (rest.starts_with("ftps://")) {
        out.protocol = Protocol::ftps;
        out.port = kFtpsPort;
        rest.remove_prefix(7);
    } else if (rest.starts_with("ftp://")) {
        return std::string(
            "zwykły FTP wysyła hasło bez szyfrowania i program go nie używa: "
            "podaj ftps:// (FTP z TLS) albo sftp://");
    } else {
        return "nieznany rodzaj adresu serwera: " + std::string(url) + kAddressForm;
    }
    const std::size_t slash = rest.find('/');
    const std::string_view authority = rest.substr(0, slash);
    const std::string_view path = slash == std::string_view::npos ? "" : rest.substr(slash + 1);
    const std::size_t at = authority.rfind('@');
    if (at == std::string_view::npos)
        return "w adresie serwera brak nazwy użytkownika: " + std::string(url) + kAddressForm;
    const std::string_view user = authority.substr(0, at);
    // Checked before decoding: a colon that belongs to the user name can be written as "%3A". The
    // message leaves out the address, which would repeat the password.
    if (user.find(':') != std::string_view::npos)
        return std::string(
            "hasła nie podaje się w adresie serwera (zostałoby w ustawieniach i historii "
            "poleceń): usuń je z adresu; program zapyta o nie albo weźmie je z RACHOWNIKI_HASLO");
    std::string_view hostPort = authority.substr(at + 1);
    std::string_view portText;
    // An IPv6 address has colons of its own, so brackets set it apart from the port: "[::1]:2222"
    // gives the host "::1" and port 2222.
    if (hostPort.starts_with("[")) {
        const std::size_t close = hostPort.find(']');
        if (close == std::string_view::npos)
            return "niedomknięty nawias w adresie serwera: " + std::string(url);
        out.host = std::string(hostPort.substr(1, close - 1));
        const std::string_view after = hostPort.substr(close + 1);
        if (!after.empty() && !after.starts_with(":"))
            return "zły adres serwera: " + std::string(url) + kAddressForm;
        if (!after.empty()) portText = after.substr(1);
    } else {
        const std::size_t colon = hostPort.find(':');
        out.host = std::string(hostPort.substr(0, colon));
        if (colon != std::string_view::npos) portText = hostPort.substr(colon + 1);
    }
    if (out.host.empty() || HasControlByte(out.host) ||
        out.host.find_first_of(" /\\%") != std::string::npos)
        return "w adresie brak nazwy serwera albo jest błędna: " + std::string(url) + kAddressForm;
    // The second test catches "serwer:", where a colon promises a port but none follows. Without a
    // colon the protocol's default port stays.
    if (!portText.empty() || hostPort.ends_with(":")) {
        int port = 0;
        const auto [end, error] =
            std::from_chars(portText.data(), portText.data() + portText.size(), port);
        // from_chars stops at the first character that is no digit, so "22x" is caught only by
        // comparing end.
        if (error != std::errc() || end != portText.data() + portText.size() || port < 1 ||
            port > 65535)
            return "port serwera musi być liczbą od 1 do 65535: " + std::string(portText);
        out.port = port;
    }
    // Decoding comes before the folder is split, so ".." written as "%2e%2e" is refused as well.
    const std::optional<std::string> userText = Decoded(user);
    const std::optional<std::string> folderText = Decoded(path);
    if (!userText || !folderText || userText->empty())
        return "zły zapis użytkownika albo folderu w adresie serwera: " + std::string(url) +
               kAddressForm;
    if (HasControlByte(*userText) || HasControlByte(*folderText))
        return "adres serwera zawiera znak sterujący: " +
               ShortForMessage(std::string(url), kPathInMessageLength);
    out.user = *userText;
    // Empty parts and "." say nothing; ".." could lead out of the folder the user meant.
    std::string folder = folderText->starts_with("/") ? "/" : "";
    std::size_t from = 0;
    // "a//b/./c" becomes "a/b/c". For an address ending in "serwer//var/www" the text here is
    // "/var/www"; its leading slash is kept, which tells it apart from the relative "var/www".
    while (from <= folderText->size()) {
        std::size_t end = folderText->find('/', from);
        if (end == std::string::npos) end = folderText->size();
        const std::string_view part = std::string_view(*folderText).substr(from, end - from);
        if (part == "..")
            return "folder na serwerze nie może zawierać części \"..\": " + std::string(url);
        if (!part.empty() && part != ".") {
            if (!folder.empty() && folder != "/") folder += '/';
            folder += part;
        }
        from = end + 1;
    }
    out.folder = folder;
    return out;
}

std::string DestinationUrl(const Destination& destination) {
    const bool v6 = destination.host.find(':') != std::string::npos;
    std::string url = destination.protocol == Protocol::sftp ? "sftp://" : "ftps://";
    url += PercentEncoded(destination.user);
    url += '@';
    url += v6 ? "[" + destination.host + "]" : destination.host;
    url += ':' + std::to_string(destination.port);
    // This slash only separates, so the folder "/var/www" is written as "//var/www" and parses
    // back to the same folder.
    if (!destination.folder.empty()) url += '/' + PercentEncoded(destination.folder, "/");
    return url;
}

// The brackets keep the port distinct from an IPv6 address, as in "[::1]:22".
std::string ServerName(const Destination& destination) {
    const bool v6 = destination.host.find(':') != std::string::npos;
    return (v6 ? "[" + destination.host + "]" : destination.host) + ":" +
           std::to_string(destination.port);
}

// The folder is part of the digested text, so two folders on one server get different keys. Only
// the high half is used: 16 hex digits, with one more byte for the closing zero.
std::string DestinationKey(const Destination& destination) {
    const site::PageDigest::Value value =
        site::PageDigest().Add(DestinationUrl(destination)).Finish();
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(value.high));
    return hex;
}

// With the folder cleared, one password serves every folder of the same user, server, port and
// protocol.
std::string CredentialName(const Destination& destination) {
    Destination server = destination;
    server.folder.clear();
    return DestinationUrl(server);
}

// No file means no server chosen yet and gives nothing; an unreadable file or a bad address
// throws, so the two cases are not confused.
std::optional<Destination> ReadSavedDestination(const std::filesystem::path& startDirectory) {
    const std::filesystem::path path = startDirectory / std::string(kDestinationFileName);
    std::string bytes;
    std::string error;
    switch (ReadWholeFile(path, bytes, error)) {
        case ReadStatus::notFound: return std::nullopt;
        case ReadStatus::failed:
            throw FileError("nie można odczytać adresu serwera z pliku " + PathForMessage(path) +
                            ": " + error);
        case ReadStatus::ok: break;
    }
    while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) bytes.pop_back();
    // The line end that SaveDestination adds had to go first, or it would be taken as part of the
    // port or folder and refused.
    auto parsed = ParseDestination(bytes);
    if (const std::string* problem = std::get_if<std::string>(&parsed))
        throw FileError("plik " + PathForMessage(path) + " nie zawiera adresu serwera (" +
                        *problem + "); ustaw serwer ponownie");
    return std::get<Destination>(parsed);
}

void SaveDestination(const std::filesystem::path& startDirectory, const Destination& destination) {
    AtomicFile file(startDirectory / std::string(kDestinationFileName), AtomicFile::unlessSame);
    // The port is written even when it is the default, so a saved address does not depend on the
    // defaults later.
    file.Write(DestinationUrl(destination) + "\r\n");
    file.Commit();
}

}  // namespace rach::publish
