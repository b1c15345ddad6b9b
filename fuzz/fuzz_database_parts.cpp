// A stat.dat read in parts at once, on arbitrary bytes under each regional setting: the records,
// their counts and the date format, or the refusal with its line and message, must be those of
// reading the same bytes whole on one thread. The first bytes choose the regional settings and
// how many parts.

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/date_time.h"
#include "fuzz_common.h"
#include "model/database.h"
#include "model/database_reader.h"
#include "platform/file_io.h"
#include "support/file_bytes.h"
#include "support/scratch_directory.h"

namespace {

using namespace rach;

std::string Summary(const DatabaseRead& read, const RegionalDates& dates, bool withRecords) {
    std::string text = withRecords ? FormatDatabase(read.players, dates, read.dateFormat) : "";
    text += "|" + std::to_string(read.counts.players) + " " + std::to_string(read.counts.tours) +
            " " + std::to_string(read.counts.games);
    // A day that shows the format: day, month and year all differ, neither has two digits.
    text += " " + dates.StoredDate(*EncodeDate(2001, 2, 3), read.dateFormat);
    return text;
}

// Told apart by a flag, not by the text: a player's name may read like a refusal.
struct Outcome {
    bool refused = false;
    std::string text;
    bool operator==(const Outcome&) const = default;
};

template <typename Read>
Outcome OutcomeOf(Read read) {
    try {
        return {false, read()};
    } catch (const DatabaseError& error) {
        return {true, "refused at " + std::to_string(error.line()) + ": " + error.what()};
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const RegionalDates& dates = fuzz::DatesFor(data[0]);
    const std::size_t parts = 2 + data[1] % 7;
    const std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);
    static const testing::ScratchDirectory directory("fuzz-parts");
    const std::filesystem::path path = DatabasePath(directory.path());
    rach::testing::WriteBytes(path, bytes);

    const Outcome whole =
        OutcomeOf([&] { return Summary(ReadDatabaseBytes(bytes, dates), dates, true); });
    const Outcome inParts = OutcomeOf([&] {
        return Summary(*ReadDatabaseFile(path, StampOf(path), dates, true, parts), dates, true);
    });
    const Outcome counted = OutcomeOf([&] {
        return Summary(*ReadDatabaseFile(path, StampOf(path), dates, false, parts), dates, false);
    });
    const Outcome wholeCounts =
        whole.refused ? whole : Outcome{false, whole.text.substr(whole.text.rfind('|'))};
    if (inParts != whole || counted != wholeCounts) {
        fuzz::PrintBytes("read", bytes);
        std::fprintf(stderr, "whole: %s\nin %zu parts: %s\ncounted: %s\n", whole.text.c_str(),
                     parts, inParts.text.c_str(), counted.text.c_str());
        FUZZ_CHECK(!"a reading in parts differs from the reading of the whole file");
    }
    return 0;
}
