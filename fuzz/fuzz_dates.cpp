// Reading a date under the formats of DatesFor. A text that is accepted gives a day of the
// calendar the formats can show, and that day written in the short format reads back as the same
// day (its year within the two-digit window when the format writes two digits).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/date_time.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rach;
    if (size == 0) return 0;
    const RegionalDates& dates = fuzz::DatesFor(data[0]);
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    DateTime value = 0.0;
    const bool accepted = dates.TryStrToDateTime(text, value);
    try {
        const DateTime thrown = dates.StrToDateTime(text);
        FUZZ_CHECK(accepted && thrown == value);
    } catch (const DateConversionError& error) {
        FUZZ_CHECK(!accepted);
        // what() ends at a zero byte of the text; the message is whole for every other text.
        const std::string_view message = error.what();
        FUZZ_CHECK(message.size() >= 1 && message.front() == '\'');
        if (text.find('\0') == std::string_view::npos)
            FUZZ_CHECK(message.ends_with("' is not a valid date and time"));
        return 0;
    }

    FUZZ_CHECK(std::isfinite(value));
    const DateTime day = std::floor(value);
    FUZZ_CHECK(value - day < 1.0);
    FUZZ_CHECK(day >= EncodeDate(1, 1, 1).value() && day <= EncodeDate(9999, 12, 31).value());

    const CivilDate civil = DecodeDate(day);
    const std::string shortText = dates.ShortDate(value);
    DateTime reread = 0.0;
    FUZZ_CHECK(dates.TryStrToDateTime(shortText, reread));
    const CivilDate back = DecodeDate(reread);
    FUZZ_CHECK(back.day == civil.day && back.month == civil.month);
    FUZZ_CHECK(back.year % 100 == civil.year % 100);
    if (civil.year >= 100 && dates.shortPattern().find("yy") == std::string::npos)
        FUZZ_CHECK(back.year == civil.year);
    FUZZ_CHECK(!dates.LongDate(value).empty());
    return 0;
}
