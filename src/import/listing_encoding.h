#pragma once
// Listings saved by editors that write UTF-8: the reader works on Windows-1250 bytes, as the
// database does.

#include <cstddef>
#include <string>
#include <string_view>

namespace rach::import {

// The listing's bytes in Windows-1250. A text that starts with the UTF-8 byte-order mark, or
// that is valid UTF-8 and holds bytes above 127, is read as UTF-8 (mark dropped, a character
// without a Windows-1250 form becomes '?'); any other text is taken as Windows-1250 already.
std::string ListingToCp1250(std::string bytes);

// How ListingToCp1250 takes a text, found from its pieces in order (a file read in pieces):
// Windows-1250 as it stands, Windows-1250 after a byte-order mark, or UTF-8 to convert.
class ListingEncodingScan {
public:
    // False once the answer is known: Windows-1250, whatever follows.
    bool Feed(std::string_view piece);
    enum class Encoding { cp1250, cp1250AfterMark, utf8 };
    Encoding Finish();

private:
    std::size_t fed_ = 0;
    std::string held_;  // the start of a sequence cut by the end of a piece, or the first bytes
    bool marked_ = false;
    bool invalid_ = false;
    bool highBytes_ = false;
};

}  // namespace rach::import
