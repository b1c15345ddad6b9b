// The packages install the manual pages, and the guide beside the documentation.

#include "cli/cli.h"

namespace rach::cli {

const char* const kGuidePlace = "man rachowniki-cli";

}  // namespace rach::cli
