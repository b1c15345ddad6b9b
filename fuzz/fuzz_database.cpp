// The database reader on arbitrary bytes, under each of the three regional settings. Whatever
// it accepts must write back and read again into the same records; whatever it refuses must be
// refused with a message that names a line of the file.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/number_text.h"
#include "base/text.h"
#include "database_equivalence.h"
#include "fuzz_common.h"
#include "model/database.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rach;
    if (size == 0) return 0;
    const RegionalDates& dates = fuzz::DatesFor(data[0]);
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    Players players;
    try {
        players = ParseDatabase(bytes, dates);
    } catch (const DatabaseError& error) {
        const auto lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
        FUZZ_CHECK(error.line() >= 1 && error.line() <= lines + 1);
        FUZZ_CHECK(
            std::string(error.what()).find(IntToStr(static_cast<std::int64_t>(error.line()))) !=
            std::string::npos);
        return 0;
    }

    std::string written;
    const Players reloaded = fuzz::WriteAndReread(players, dates, written);
    if (reloaded != fuzz::AsReloaded(std::move(players))) {
        fuzz::PrintBytes("read", bytes);
        fuzz::PrintBytes("written", written);
        FUZZ_CHECK(!"the records written do not read back the same");
    }
    // Writing is deterministic: the reloaded records write the same bytes.
    FUZZ_CHECK(FormatDatabase(reloaded, dates) == written);
    return 0;
}
