#pragma once
// A site's files as tests compare them, and a site's pages as a generation a while ago left them.

#include <filesystem>
#include <map>
#include <string>

namespace rach::testing {

// The bytes of a site's state without what names the file it was written to, which differs
// between any two sites and any two writes; other bytes (a state cut short too) as they are.
std::string WithoutItsFile(std::string state);

// ReadTree of a site root, its state WithoutItsFile.
std::map<std::string, std::string> ReadSite(const std::filesystem::path& root);

// Returns once a file written now gets a later time of change than every file below root:
// then whatever is written is told apart from them by its time.
void WaitForTheClockToPass(const std::filesystem::path& root);

}  // namespace rach::testing
