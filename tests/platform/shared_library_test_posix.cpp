/*
 * Binds functions from a shared library at run time, and checks that a missing function or library
 * gives false, a null pointer and a problem text naming it.
 */
#include "platform/shared_library_posix.h"

#include <gtest/gtest.h>

#include <cstring>

namespace rach {
namespace {

TEST(SharedLibrary, BindsWhatTheLibraryHasAndNamesWhatIsMissing) {
    SharedLibrary c("libc.so.6");
    decltype(&std::strlen) length = nullptr;
    ASSERT_TRUE(c.Bind(length, "strlen")) << c.problem();
    EXPECT_EQ(length("rachowniki"), 10u);
    EXPECT_TRUE(c.problem().empty());

    // Starts from a valid pointer, so the null check shows that a failed Bind clears it.
    decltype(&std::strlen) missing = &std::strlen;
    EXPECT_FALSE(c.Bind(missing, "rachowniki_no_such_function"));
    EXPECT_EQ(missing, nullptr);
    EXPECT_NE(c.problem().find("rachowniki_no_such_function"), std::string::npos) << c.problem();
}

TEST(SharedLibrary, ALibraryNotInstalledIsAProblemNotAFailure) {
    SharedLibrary absent("librachowniki-absent.so.0");
    // Not null beforehand, for the same reason as above.
    decltype(&std::strlen) length = &std::strlen;
    EXPECT_FALSE(absent.Bind(length, "strlen"));
    EXPECT_EQ(length, nullptr);
    EXPECT_NE(absent.problem().find("librachowniki-absent.so.0"), std::string::npos)
        << absent.problem();
}

}  // namespace
}  // namespace rach
