// The rendered user guide: one page that shows every image the guide names, shipped beside it.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/file_bytes.h"

namespace rach {
namespace {

namespace fs = std::filesystem;

// Returns the paths in the order of the text, repeats included: "![Okno](okno.png)" gives
// "okno.png". A path ends at the closing parenthesis and may hold no blank.
std::vector<std::string> ImagesNamed(const std::string& markdown) {
    static const std::regex image(R"(!\[[^\]]*\]\(([^)\s]+)\))");
    std::vector<std::string> names;
    // A default-made iterator marks the end of the matches; element 1 is the path without the
    // brackets around it.
    for (auto it = std::sregex_iterator(markdown.begin(), markdown.end(), image);
         it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1]);
    return names;
}

TEST(Guide, EveryImageItNamesExistsBesideThePage) {
    const fs::path source = RACHOWNIKI_GUIDE_SOURCE;
    const fs::path built = RACHOWNIKI_GUIDE_DIR;
    const std::vector<std::string> images = ImagesNamed(testing::ReadBytes(source));
    // Guards the loop below, which would pass without checking anything if no image were found.
    ASSERT_GE(images.size(), 4u) << "the guide shows the window's panels and the charts";
    const std::string page = testing::ReadBytes(built / "podrecznik.html");
    // The same relative name must work in three places: beside the source, beside the built page,
    // and as the src that the page asks for.
    for (const std::string& name : images) {
        EXPECT_TRUE(fs::is_regular_file(source.parent_path() / name)) << name;
        EXPECT_TRUE(fs::is_regular_file(built / name)) << name;
        EXPECT_NE(page.find("src=\"" + name + "\""), std::string::npos) << name;
    }
    EXPECT_NE(page.find("<html lang=\"pl\">"), std::string::npos);
    EXPECT_NE(page.find("stat.dat.nowy"), std::string::npos) << "what the messages mean";
}

}  // namespace
}  // namespace rach
