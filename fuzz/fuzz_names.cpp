// CompareNames, SortOpponents and OpponentFileName on arbitrary names. The comparison must be a
// consistent order (its collation key agreeing with it), the sort must place records exactly as
// the insertion sort over the order they were met does, and a page's file name never holds a
// separator or another unsafe byte, is never the opponent index and always ends in ".html".

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <list>
#include <string>
#include <vector>

#include "fuzz_common.h"
#include "site/names.h"

namespace {

using namespace rach;
using namespace rach::site;

int Sign(int value) { return (value > 0) - (value < 0); }

int KeyOrder(const std::string& a, const std::string& b) { return Sign(a.compare(b)); }

// The insertion sort as the opponents' order is defined: a record goes to the front when it
// sorts before the front record, otherwise after the last record that sorts before it (or
// after the front record).
std::vector<std::size_t> InsertionOrder(const std::vector<std::string>& names) {
    std::list<std::size_t> sorted;
    for (std::size_t r = 0; r < names.size(); ++r) {
        if (sorted.empty() || CompareNames(names[r], names[sorted.front()]) < 0) {
            sorted.push_front(r);
            continue;
        }
        auto p = sorted.begin();
        while (std::next(p) != sorted.end() && CompareNames(names[*std::next(p)], names[r]) < 0)
            ++p;
        sorted.insert(std::next(p), r);
    }
    return {sorted.begin(), sorted.end()};
}

bool IsSafeFileNameByte(unsigned char c) {
    if (c <= 0x20 || c >= 0x7F) return false;
    for (char unsafe : std::string_view("/\\:*?\"<>|#%&"))
        if (c == static_cast<unsigned char>(unsafe)) return false;
    return true;
}

void CheckFileName(const std::string& name) {
    const std::string file = OpponentFileName(name);
    // Within the 255 bytes a file name may have on common file systems.
    FUZZ_CHECK(file.size() > 5 && file.size() <= 255 && file.ends_with(".html"));
    for (unsigned char c : file) FUZZ_CHECK(IsSafeFileNameByte(c));
    // The opponent index lives beside the opponents' pages.
    FUZZ_CHECK(file != "index.html");
    // A name that differs only in what follows its second word names the same page.
    FUZZ_CHECK(OpponentFileName(name + " trzecie") == file ||
               NameKey(name + " trzecie") != NameKey(name));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    std::vector<std::string> names;
    while (in.remaining_bytes() > 0 && names.size() < 24)
        names.push_back(in.ConsumeRandomLengthString(64));

    std::vector<std::string> keys;
    for (const std::string& name : names) {
        keys.push_back(CollationKey(name));
        FUZZ_CHECK(CompareNames(name, name) == 0);
        CheckFileName(name);
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (std::size_t j = 0; j < names.size(); ++j) {
            const int order = CompareNames(names[i], names[j]);
            FUZZ_CHECK(order >= -1 && order <= 1);
            FUZZ_CHECK(order == -CompareNames(names[j], names[i]));
            FUZZ_CHECK(order == KeyOrder(keys[i], keys[j]));
        }
    }

    std::list<GPlayer_> opponents;
    std::vector<Game_> tags(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        tags[i].round = static_cast<std::int32_t>(i);
        opponents.push_back({names[i], {GameRef{&tags[i], nullptr}}});
    }
    std::vector<const GPlayer_*> records;
    for (const GPlayer_& opponent : opponents) records.push_back(&opponent);

    SortOpponents(opponents);

    const std::vector<std::size_t> expected = InsertionOrder(names);
    FUZZ_CHECK(opponents.size() == expected.size());
    std::size_t position = 0;
    for (const GPlayer_& opponent : opponents) {
        const std::size_t index = expected[position++];
        // The same record, relinked: neither copied nor rebuilt.
        FUZZ_CHECK(&opponent == records[index]);
        FUZZ_CHECK(opponent.name == names[index] && opponent.games.size() == 1 &&
                   opponent.games.front().game == &tags[index]);
    }
    return 0;
}
