#pragma once
// Whole files as bytes, for comparing what the program wrote and preparing what it reads.

#include <filesystem>
#include <map>
#include <string>

#include "platform/clock.h"

namespace rach::testing {

// Every byte of a file; throws std::runtime_error naming the file when it cannot be read.
std::string ReadBytes(const std::filesystem::path& path);

// Replaces the file with exactly these bytes; throws std::runtime_error when it cannot.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);

// Gives the file this local moment of its last change, as a clock showing it would have.
void SetModified(const std::filesystem::path& path, const LocalTime& time);

// Every regular file below root by its path relative to root ("/" separators), with its bytes.
std::map<std::string, std::string> ReadTree(const std::filesystem::path& root);

}  // namespace rach::testing
