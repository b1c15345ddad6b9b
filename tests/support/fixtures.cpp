/*
 * Joins path parts onto a compiled-in root, without checking that they exist.
 */
#include "support/fixtures.h"

namespace rach::testing {

std::filesystem::path Fixtures(std::string_view testFolder) {
    return std::filesystem::path(RACHOWNIKI_TESTS_SOURCE) / testFolder / "fixtures";
}

}  // namespace rach::testing
