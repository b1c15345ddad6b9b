#include "cli/cli.h"

namespace rach::cli {

int RunImport(const Context&, const std::vector<std::string>&) {
    return Fail("import: jeszcze niedostępne");
}

}  // namespace rach::cli
