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

template <typename Read>
std::string Outcome(Read read) {
    try {
        return read();
    } catch (const DatabaseError& error) {
        return "refused at " + std::to_string(error.line()) + ": " + error.what();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const RegionalDates& dates = fuzz::DatesFor(data[0]);
    const std::size_t parts = 2 + data[1] % 7;
    const std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);
    static const testing::ScratchDirectory directory("fuzz-parts");
    const std::filesystem::path path = DatabasePath(directory.text());
    WriteWholeFile(path, bytes);

    const std::string whole =
        Outcome([&] { return Summary(ReadDatabaseBytes(bytes, dates), dates, true); });
    const std::string inParts = Outcome([&] {
        return Summary(*ReadDatabaseFile(path, StampOf(path), dates, true, parts), dates, true);
    });
    const std::string counted = Outcome([&] {
        return Summary(*ReadDatabaseFile(path, StampOf(path), dates, false, parts), dates, false);
    });
    const std::string wholeCounts =
        whole.rfind("refused at ", 0) == 0 ? whole : whole.substr(whole.rfind('|'));
    if (inParts != whole || counted != wholeCounts) {
        fuzz::PrintBytes("read", bytes);
        std::fprintf(stderr, "whole: %s\nin %zu parts: %s\ncounted: %s\n", whole.c_str(), parts,
                     inParts.c_str(), counted.c_str());
        FUZZ_CHECK(!"a reading in parts differs from the reading of the whole file");
    }
    return 0;
}
