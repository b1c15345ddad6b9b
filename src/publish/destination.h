#pragma once
// Where a site is published: a server reached over SFTP or FTP with explicit TLS (never plain
// FTP, which would send the password readable), its user and the folder that stands for the
// start directory there. The password is never part of it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace rach::publish {

enum class Protocol { sftp, ftps };

struct Destination {
    Protocol protocol = Protocol::sftp;
    std::string host;  // a name or an address; an IPv6 address without its brackets
    int port = 22;
    std::string user;
    // "/" between its parts, none at its end; UTF-8. From the folder the server logs the user
    // into (their home), or, beginning with "/" (an address with "//" after the server), from
    // the server's root. Empty: that home folder itself.
    std::string folder;
    friend bool operator==(const Destination&, const Destination&) = default;
};

inline constexpr int kSftpPort = 22;
inline constexpr int kFtpsPort = 21;

// sftp://user@host[:port][/folder] or ftps://user@host[:port][/folder]; the problem in Polish
// when the text is not such an address (a password in it is refused, as it would end up in the
// settings and in the shell's history).
std::variant<Destination, std::string> ParseDestination(std::string_view url);
// The address ParseDestination reads back.
std::string DestinationUrl(const Destination& destination);
// The server as messages name it: "host:port".
std::string ServerName(const Destination& destination);
// Sixteen hex digits that tell destinations apart in file names: the upload state of each.
std::string DestinationKey(const Destination& destination);

// text with every byte but letters, digits, "-._~" and those of alsoKept as %XX, for addresses.
std::string PercentEncoded(std::string_view text, std::string_view alsoKept = "");

// The destination kept for the start directory (set in the window, used by the command line):
// a file of the data folder, so it moves with the records.
inline constexpr std::string_view kDestinationFileName = ".rachowniki-serwer";
// Nothing when none was set; FileError when the file cannot be read or is not an address.
std::optional<Destination> ReadSavedDestination(const std::filesystem::path& startDirectory);
// Throws FileError.
void SaveDestination(const std::filesystem::path& startDirectory, const Destination& destination);

}  // namespace rach::publish
