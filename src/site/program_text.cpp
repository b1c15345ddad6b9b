/*
 * Converts text through Utf8ToCp1250 and turns its empty result into an exception, so callers get
 * a plain string.
 */
#include "site/program_text.h"

#include <stdexcept>

#include "model/text.h"

namespace rach::site {

std::string Cp1250Text(std::string_view utf8) {
    std::optional<std::string> cp1250 = Utf8ToCp1250(utf8);
    if (!cp1250) throw std::logic_error("program text without a Windows-1250 form");
    return std::move(*cp1250);
}

}  // namespace rach::site
