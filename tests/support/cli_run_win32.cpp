// rachowniki-cli in its own process through CreateProcessW: the arguments quoted as the C
// runtime reads them back, UTF-16 throughout, standard output and error into temporary files
// (read once the program ends, so neither can fill up and stall it).

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "support/cli_run.h"
#include "support/file_bytes.h"

namespace rach::testing {

namespace {

// Converts in two calls, the first only measuring. The length is passed explicitly, so no
// terminator is counted in the result. Empty text returns early because the conversion rejects a
// length of 0.
std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

std::wstring Quote(const std::wstring& word) {
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') backslashes = backslashes * 2 + 1;
        out.append(backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

// The handle is marked inheritable because the child can use only such handles as its standard
// streams. The caller closes it; a file that cannot be opened throws.
HANDLE Inheritable(const std::filesystem::path& path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE h = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                 disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                                "cannot open " + path.string());
    return h;
}

}  // namespace

std::vector<std::string> CliCommand() { return {RACHOWNIKI_CLI}; }
bool RunsWindowsCli() { return true; }

CliRun RunCli(const std::vector<std::string>& arguments,
              const std::vector<std::string>& environment) {
    // No separate program name is given to CreateProcessW, so the first quoted word of this line
    // decides what is started.
    std::wstring line = Quote(std::filesystem::path(RACHOWNIKI_CLI).make_preferred().wstring());
    for (const std::string& a : arguments) line += L" " + Quote(Wide(a));
    // The variables are set in the test process itself, and the child takes them over because
    // CreateProcessW gets a null environment block. The split is at the first equals sign, so a
    // value may contain more of them.
    for (const std::string& variable : environment) {
        const std::size_t equals = variable.find('=');
        SetEnvironmentVariableW(Wide(variable.substr(0, equals)).c_str(),
                                Wide(variable.substr(equals + 1)).c_str());
    }

    // One pair of files per run: tests start runs from several threads at once.
    static std::atomic<unsigned> runs{0};
    // The process id keeps test programs running side by side apart, the run number the runs
    // within one of them.
    const std::filesystem::path base =
        std::filesystem::temp_directory_path() /
        ("rachowniki-cli-run-" + std::to_string(GetCurrentProcessId()) + "-" +
         std::to_string(runs++));
    const std::filesystem::path outFile = base.string() + ".out", errFile = base.string() + ".err";
    // A child inherits every inheritable handle open at its start: runs started together must
    // not keep each other's output files open.
    static std::mutex starting;
    // Held from the opening of the files until this process has closed its handles again. If
    // opening one throws, the lock is released on the way out.
    std::unique_lock<std::mutex> startLock(starting);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = Inheritable("NUL", GENERIC_READ, OPEN_EXISTING);
    startup.hStdOutput = Inheritable(outFile, GENERIC_WRITE, CREATE_ALWAYS);
    startup.hStdError = Inheritable(errFile, GENERIC_WRITE, CREATE_ALWAYS);
    PROCESS_INFORMATION process{};
    // The command line is passed as a writable buffer because CreateProcessW may change it in
    // place.
    const BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process);
    // Fetched before the CloseHandle calls, which could replace the error of CreateProcessW.
    const DWORD error = GetLastError();
    CloseHandle(startup.hStdInput);
    CloseHandle(startup.hStdOutput);
    CloseHandle(startup.hStdError);
    startLock.unlock();
    if (!started)
        throw std::system_error(static_cast<int>(error), std::system_category(),
                                "cannot start " + std::string(RACHOWNIKI_CLI));
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    CliRun run;
    // Codes above the range of int turn negative: 0xC0000005, an access violation, is reported as
    // -1073741819.
    if (GetExitCodeProcess(process.hProcess, &code)) run.status = static_cast<int>(code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    run.out = ReadBytes(outFile);
    run.err = ReadBytes(errFile);
    // With an error code, remove does not throw, so a file that cannot be deleted does not spoil a
    // finished run.
    std::error_code ec;
    std::filesystem::remove(outFile, ec);
    std::filesystem::remove(errFile, ec);
    return run;
}

}  // namespace rach::testing
