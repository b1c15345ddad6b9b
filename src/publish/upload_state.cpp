/*
 * Turns the record of uploaded files into text and back, and keeps it on disk. The text is a
 * header line, then per file 32 hex digits of digest, a tab and the suffix, ended by CR LF. The
 * formatter and the parser share this layout, so a change to one needs the same change to the
 * other.
 */
#include "publish/upload_state.h"

#include <charconv>
#include <cstdio>

#include "platform/file_io.h"
#include "platform/path_text.h"

namespace rach::publish {

namespace {

constexpr std::string_view kHeader = "rachowniki-wyslane 1\r\n";

bool ReadHex(std::string_view text, std::uint64_t& out) {
    // Sixteen hex digits always fit 64 bits, so a full field cannot overflow.
    if (text.size() != 16) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out, 16);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

FileDigest DigestOf(std::string_view bytes) { return site::PageDigest().Add(bytes).Finish(); }

std::string UploadStateSuffix(std::string_view folder, std::string_view destinationKey) {
    std::string suffix(folder);
    // With an empty folder a slash would wrongly lead the suffix.
    if (!suffix.empty()) suffix += '/';
    suffix += kUploadStatePrefix;
    suffix += destinationKey;
    return suffix;
}

std::string FormatUploadState(const UploadState& state) {
    std::string text(kHeader);
    for (const auto& [suffix, digest] : state.files) {
        // A line break inside a suffix would split its line on reading.
        if (suffix.find_first_of("\t\r\n") != std::string::npos) continue;
        char hex[34];
        std::snprintf(hex, sizeof hex, "%016llx%016llx",
                      static_cast<unsigned long long>(digest.high),
                      static_cast<unsigned long long>(digest.low));
        text += hex;
        text += '\t';
        text += suffix;
        text += "\r\n";
    }
    return text;
}

UploadState ParseUploadState(std::string_view text) {
    UploadState state;
    // Another header, or none, gives an empty state.
    if (!text.starts_with(kHeader)) return state;
    text.remove_prefix(kHeader.size());
    while (!text.empty()) {
        const std::size_t end = text.find("\r\n");
        if (end == std::string_view::npos) break;  // a line cut short
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 2);
        FileDigest digest;
        // Digits and tab take 33 characters, so 34 is the shortest line with a suffix; the length
        // test comes first because it guards line[32].
        if (line.size() < 34 || line[32] != '\t' || !ReadHex(line.substr(0, 16), digest.high) ||
            !ReadHex(line.substr(16, 16), digest.low))
            continue;
        // Of lines with the same suffix the last wins.
        state.files.insert_or_assign(std::string(line.substr(33)), digest);
    }
    return state;
}

UploadState ReadUploadState(const std::filesystem::path& path) {
    std::string bytes;
    std::string error;
    switch (ReadWholeFile(path, bytes, error)) {
        case ReadStatus::notFound: return {};
        // Unlike a missing file, a failed read must not pass for an empty state.
        case ReadStatus::failed:
            throw FileError("nie można odczytać stanu wysyłki " + PathForMessage(path) + ": " +
                            error);
        case ReadStatus::ok: break;
    }
    return ParseUploadState(bytes);
}

void WriteUploadState(const std::filesystem::path& path, const UploadState& state) {
    AtomicFile file(path, AtomicFile::unlessSame);
    file.Write(FormatUploadState(state));
    file.Commit();
}

}  // namespace rach::publish
