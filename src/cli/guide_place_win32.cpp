// Windows has no manual pages; the setup program and the zip put the guide beside the programs.

#include "cli/cli.h"

namespace rach::cli {

const char* const kGuidePlace = "podrecznik\\podrecznik.html w folderze programu";

}  // namespace rach::cli
