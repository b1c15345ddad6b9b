#pragma once
// Listings saved by editors that write UTF-8: the reader works on Windows-1250 bytes, as the
// database does.

#include <string>

namespace rach::import {

// The listing's bytes in Windows-1250. A text that starts with the UTF-8 byte-order mark, or
// that is valid UTF-8 and holds bytes above 127, is read as UTF-8 (mark dropped, a character
// without a Windows-1250 form becomes '?'); any other text is taken as Windows-1250 already.
std::string ListingToCp1250(std::string bytes);

}  // namespace rach::import
