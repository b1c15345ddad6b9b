#pragma once
// Whole files as bytes, for comparing what the program wrote and preparing what it reads.

#include <filesystem>
#include <string>

namespace rach::testing {

// Every byte of a file; throws std::runtime_error naming the file when it cannot be read.
std::string ReadBytes(const std::filesystem::path& path);

// Replaces the file with exactly these bytes; throws std::runtime_error when it cannot.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);

}  // namespace rach::testing
