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

    // Whether a piece without bytes above 127 must still be fed: the first bytes (the mark), or
    // a sequence cut by the last piece's end. Any other such piece changes nothing.
    bool Holding() const { return fed_ < 3 || !held_.empty(); }

    // What the pieces fed say, for a text read in parts, each part fed to a scan of its own from
    // a line feed on (the first part from the text's start) up to the line feed that opens the
    // next part's share: such parts cut no sequence.
    struct Facts {
        bool marked = false;  // the first part only
        bool valid = true;
        bool highBytes = false;
    };
    Facts Found() const;
    // The encoding of the whole text from its parts' facts, in order.
    static Encoding Decide(const Facts* parts, std::size_t count);

private:
    std::size_t fed_ = 0;
    std::string held_;  // the start of a sequence cut by the end of a piece, or the first bytes
    bool marked_ = false;
    bool invalid_ = false;
    bool highBytes_ = false;
};

}  // namespace rach::import
