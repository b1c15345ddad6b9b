#pragma once
// The program's own Polish texts (labels, headings) are kept in the sources as UTF-8; the pages
// hold them as the program holds every text, in Windows-1250.

#include <string>
#include <string_view>

namespace rach::site {

// utf8 must have a Windows-1250 form (every Polish letter has one); throws std::logic_error
// otherwise, as that is a fault of the program, not of the data.
std::string Cp1250Text(std::string_view utf8);

}  // namespace rach::site
