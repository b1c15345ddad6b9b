#include "cli/cli.h"

namespace rach::cli {

int RunGenerate(const Context&, const std::vector<std::string>&) {
    return Fail("generate: jeszcze niedostępne");
}

}  // namespace rach::cli
