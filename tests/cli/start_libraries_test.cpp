// What rachowniki-cli maps at its start: the libraries only publishing uses (libcurl and the
// forty it needs, libsecret with glib, OpenSSL) are opened by that command alone, since every
// library mapped and bound before main() is paid by every command.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/cli_run.h"
#include "support/fixtures.h"
#include "support/scratch_directory.h"

namespace rach {
namespace {

namespace fs = std::filesystem;
using rach::testing::RunCli;

TEST(CliStart, ACommandThatSendsNothingOpensNoLibraryOfPublishing) {
    testing::ScratchDirectory dir_{"cli-start"};
    fs::copy_file(rach::testing::Fixtures("cli") / "import" / "stat.dat", dir_.path() / "stat.dat");
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"check", "--start", dir_.text()},
          std::vector<std::string>{"--version"}}) {
        // The dynamic linker names each library it opens ("file=libz.so.1 [0];  needed by").
        const testing::CliRun run = RunCli(arguments, {"LC_ALL=pl_PL.UTF-8", "LD_DEBUG=files"});
        ASSERT_EQ(run.status, 0) << arguments.front() << ": " << run.err;
        ASSERT_NE(run.err.find("file=libc."), std::string::npos)
            << "the linker named no library: " << run.err;
        for (const char* library :
             {"file=libcurl", "file=libsecret", "file=libglib", "file=libcrypto", "file=libssl"})
            EXPECT_EQ(run.err.find(library), std::string::npos)
                << arguments.front() << " opened " << library;
    }
}

}  // namespace
}  // namespace rach
