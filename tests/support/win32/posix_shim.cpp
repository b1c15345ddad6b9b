/*
 * Provides POSIX-style calls on top of the Windows C runtime for the tests. Shell commands pass
 * through CmdLine, which rewrites POSIX quoting and redirections for cmd.exe, and then through
 * Wide, so that UTF-8 text reaches the wide-character functions intact.
 */
#include "posix_shim.h"

#undef popen
#undef pclose
#undef system

#include <direct.h>
#include <windows.h>

#include <cerrno>
#include <random>
#include <string>
#include <vector>

namespace rach::testing::posix {

namespace {

std::wstring Wide(const std::string& utf8) {
    // A zero length is an error to MultiByteToWideChar, so empty text never reaches it.
    if (utf8.empty()) return {};
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

// One argument as the C runtime's command-line parser reads it back.
std::string Quote(const std::string& word) {
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (char c : word) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // n backslashes before a quote become 2n + 1, so that the quote is read as text; elsewhere
        // they stay as they are, except at the end, where they are doubled.
        if (c == '"') backslashes = backslashes * 2 + 1;
        out.append(backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    return out + "\"";
}

// Words of a POSIX shell command with '…' and "…" quoting, and its redirections, as cmd.exe
// reads them. cmd /c drops the outer pair of quotes.
std::string CmdLine(const std::string& command) {
    // The flag is set when any part of a word was quoted, which keeps a quoted "2>&1" an ordinary
    // argument.
    std::vector<std::pair<std::string, bool>> words;  // text, quoted
    std::string word;
    bool inWord = false, quoted = false;
    for (std::size_t i = 0; i < command.size(); ++i) {
        const char c = command[i];
        if (c == '\'' || c == '"') {
            // Quoted text is taken as it stands and joins its neighbours: a'b c'd is the one word
            // "ab cd". An unclosed quote runs to the end of the command.
            const std::size_t end = command.find(c, i + 1);
            word += command.substr(i + 1, end - i - 1);
            i = end == std::string::npos ? command.size() : end;
            // Set even for empty quotes, so that '' still counts as an argument.
            inWord = quoted = true;
        } else if (c == ' ') {
            if (inWord) words.emplace_back(word, quoted);
            word.clear();
            inWord = quoted = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.emplace_back(word, quoted);

    std::string line;
    for (const auto& [text, wasQuoted] : words) {
        if (!line.empty()) line += ' ';
        if (!wasQuoted && (text == "2>&1" || text == ">&2")) {
            line += text;
        } else if (!wasQuoted && (text == ">/dev/null" || text == "2>/dev/null")) {
            // "/dev/null" has 9 characters, so cutting them off leaves ">" or "2>" in front of
            // NUL.
            line += text.substr(0, text.size() - 9) + "NUL";
        } else if (text.starts_with("2>") || text.starts_with(">")) {
            // Only the target is quoted, since a quoted operator would no longer redirect: 2>'a b'
            // becomes 2>"a b".
            const std::size_t at = text.find('>') + 1;
            line += text.substr(0, at) + Quote(text.substr(at));
        } else {
            line += Quote(text);
        }
    }
    return "\"" + line + "\"";
}

}  // namespace

char* mkdtemp(char* pattern) {
    std::string text = pattern;
    if (text.size() < 6 || text.compare(text.size() - 6, 6, "XXXXXX") != 0) {
        errno = EINVAL;
        return nullptr;
    }
    static std::mt19937 random{std::random_device{}() ^ GetCurrentProcessId()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Only the last six characters change, so the result has the length of the pattern and
        // fits back into the caller's buffer, whose terminator stays in place.
        for (std::size_t i = text.size() - 6; i < text.size(); ++i)
            text[i] = "abcdefghijklmnopqrstuvwxyz0123456789"[random() % 36];
        if (_wmkdir(Wide(text).c_str()) == 0) {
            text.copy(pattern, text.size());
            return pattern;
        }
        // Only a name already taken is worth another try; other errors go to the caller through
        // errno.
        if (errno != EEXIST) return nullptr;
    }
    return nullptr;
}

int setenv(const char* name, const char* value, int overwrite) {
    if (!overwrite && std::getenv(name)) return 0;
    // An empty value removes the variable on Windows, which a test reads as unset, too.
    return _putenv_s(name, value);
}

std::FILE* OpenShellPipe(const char* command, const char* mode) {
    // Binary modes keep the runtime from translating line endings; any mode other than "w" reads.
    const std::wstring wideMode = std::string(mode) == "w" ? L"wb" : L"rb";
    return _wpopen(Wide(CmdLine(command)).c_str(), wideMode.c_str());
}

int CloseShellPipe(std::FILE* pipe) { return ::_pclose(pipe); }

int RunShell(const char* command) {
    // Writes out buffered output first, so that it comes before whatever the command prints.
    std::fflush(nullptr);
    return _wsystem(Wide(CmdLine(command)).c_str());
}

}  // namespace rach::testing::posix
