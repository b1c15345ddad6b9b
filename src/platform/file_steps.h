#pragma once
// The low-level steps of the system's files, one implementation per system. Each reports 0 or
// an errno value and makes no message: what a step's failure means, and what happens then, is
// decided once, in file_io.cpp. Only the files of this folder include this header.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_io.h"

namespace rach::file_steps {

// A file open for writing: a descriptor on POSIX, a HANDLE on Windows.
struct OpenedFile {
    std::intptr_t handle = -1;
    bool open() const { return handle != -1; }
};

// Creates a new file at path (never an existing one: EEXIST), for writing, and registers it as
// the temporary file that an interruption (Ctrl+C, SIGTERM, closing the console) removes. The
// file is registered before an interruption can come.
// hidden: the file gets the system's hidden mark where it has one (the rename keeps it).
int CreateTemporary(const std::filesystem::path& path, OpenedFile& file, bool hidden);
// The temporary file is gone or in its place: an interruption no longer removes it.
void ForgetTemporary();

// Readies the process for writing files, once: a write past the file-size limit then fails with
// its reason (EFBIG) instead of ending the program.
void PrepareForWriting();

int WriteAll(OpenedFile file, std::string_view bytes);
// Starts putting the bytes at [offset, offset + size) on the disk without waiting for them,
// where the system can (else nothing); errors are left to the flush.
void StartWriteBack(OpenedFile file, std::uint64_t offset, std::uint64_t size);
// Gives the file the mode and, where the system allows, the owner of model (when model exists;
// else the mode a new file would get).
int CopyPermissions(OpenedFile file, const std::filesystem::path& model);
// Flushes the data to the disk and closes the file (also when flushing fails).
int FlushAndClose(OpenedFile& file);
void CloseQuietly(OpenedFile& file);

// Puts from in to's place, replacing a file there.
int RenameReplacing(const std::filesystem::path& from, const std::filesystem::path& to);
// Puts from in to's place only when nothing is there (EEXIST otherwise).
int RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);
int RemoveFile(const std::filesystem::path& path);
// Makes a rename in directory durable where the system needs it (0 where it needs nothing).
int SyncDirectory(const std::filesystem::path& directory);

// The file that the links at path lead to (path itself when it is no link, or nothing is there).
int ResolveLinks(const std::filesystem::path& path, std::filesystem::path& resolved);
// Whether path is a regular file that may not be written (read-only attribute or mode).
bool IsReadOnlyFile(const std::filesystem::path& path);
// Whether path itself (not followed) is a regular file, no link, no directory.
bool IsPlainFile(const std::filesystem::path& path);
// What is at path, through links; missing without an error when nothing is there.
enum class Kind { missing, regular, directory, other };
int KindOf(const std::filesystem::path& path, Kind& kind);
// The names of the entries of directory.
int ListNames(const std::filesystem::path& directory, std::vector<std::filesystem::path>& names);

// The errno value that an error code of the standard library stands for.
int ErrnoOf(const std::error_code& error);

}  // namespace rach::file_steps
