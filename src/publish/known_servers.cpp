/*
 * Keeps the accepted server fingerprints in a text file of the start directory, one line for each
 * protocol and server. Looking one up and storing one both read the whole list through ReadLines
 * and match lines by the prefix LineKey builds, so the two must agree on that format. Fingerprints
 * lose their "=" padding both when written and when read.
 */
#include "publish/known_servers.h"

#include <vector>

#include "platform/file_io.h"
#include "platform/path_text.h"

namespace rach::publish {

namespace {

std::filesystem::path ListPath(const std::filesystem::path& startDirectory) {
    return startDirectory / std::string(kKnownServersFileName);
}

// "sftp host:port " or "ftps host:port ": what a line begins with.
std::string LineKey(const Destination& destination) {
    // The closing space ends the port: without it a search for port 22 would also match a line for
    // port 2222.
    return std::string(destination.protocol == Protocol::sftp ? "sftp " : "ftps ") +
           ServerName(destination) + " ";
}

// A missing file is an empty list, while an unreadable one throws, so a failed read is not taken
// for "no server accepted yet". Accepts LF and CRLF ends, drops blank lines and keeps a last line
// without an end.
std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::string bytes;
    std::string error;
    switch (ReadWholeFile(path, bytes, error)) {
        case ReadStatus::notFound: return {};
        case ReadStatus::failed:
            throw FileError("nie można odczytać listy zaufanych serwerów " + PathForMessage(path) +
                            ": " + error);
        case ReadStatus::ok: break;
    }
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < bytes.size()) {
        std::size_t end = bytes.find('\n', from);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(from, end - from);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(std::move(line));
        from = end + 1;
    }
    return lines;
}

// The transport compares fingerprints as plain text and builds its own without padding, so a
// padded one would not match.
std::string Unpadded(std::string fingerprint) {
    while (!fingerprint.empty() && fingerprint.back() == '=') fingerprint.pop_back();
    return fingerprint;
}

}  // namespace

bool IsFingerprint(std::string_view text) {
    if (!text.starts_with("SHA256:")) return false;
    text.remove_prefix(7);
    while (!text.empty() && text.back() == '=') text.remove_suffix(1);
    // A SHA-256 digest has 256 bits and a base64 character holds 6, so 43 characters are needed
    // (42 would hold only 252).
    if (text.size() != 43) return false;
    for (const char c : text)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '+' || c == '/'))
            return false;
    return true;
}

std::string KnownFingerprint(const std::filesystem::path& startDirectory,
                             const Destination& destination) {
    const std::string key = LineKey(destination);
    for (const std::string& line : ReadLines(ListPath(startDirectory)))
        if (line.starts_with(key)) return Unpadded(line.substr(key.size()));
    return {};
}

void RememberFingerprint(const std::filesystem::path& startDirectory,
                         const Destination& destination, const std::string& fingerprint) {
    const std::filesystem::path path = ListPath(startDirectory);
    const std::string key = LineKey(destination);
    std::string text;
    // Leaves out every line of this server, so its new line, added last, is the only one. If the
    // list cannot be read, the exception comes before anything is written, and the other servers'
    // entries stay.
    for (const std::string& line : ReadLines(path))
        if (!line.starts_with(key)) text += line + "\r\n";
    text += key + Unpadded(fingerprint) + "\r\n";
    AtomicFile file(path, AtomicFile::unlessSame);
    file.Write(text);
    file.Commit();
}

}  // namespace rach::publish
