#pragma once
// Where the fixtures are: every test folder keeps its inputs in fixtures/ beside its tests, and
// what a fixture should turn into in fixtures/<name>/expected/.

#include <filesystem>
#include <string_view>

namespace rach::testing {

// The fixtures/ folder of a test folder given relative to tests/, for instance "site/pages".
std::filesystem::path Fixtures(std::string_view testFolder);

}  // namespace rach::testing
