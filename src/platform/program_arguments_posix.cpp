// The arguments arrive in the locale's encoding, which is UTF-8 wherever this program runs.

#include "platform/program_arguments.h"

namespace rach {

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void UseUtf8Console() {}

}  // namespace rach
