#pragma once
// What the fuzz targets share: the three regional settings the program is used under, and a
// check that stops the run with a message the way a crash would.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/regional_dates.h"
#include "support/test_dates.h"

namespace rach::fuzz {

// pl_PL, en_US, de_DE, hu_HU ("y. MM. dd.") or ko_KR ("yy. M. d."), chosen by one byte of the
// input.
inline const RegionalDates& DatesFor(std::uint8_t selector) {
    static const RegionalDates polish = rach::testing::TestDates("pl_PL");
    static const RegionalDates american = rach::testing::TestDates("en_US");
    static const RegionalDates german = rach::testing::TestDates("de_DE");
    static const RegionalDates hungarian = rach::testing::TestDates("hu_HU");
    static const RegionalDates korean = rach::testing::TestDates("ko_KR");
    switch (selector % 5) {
        case 0: return polish;
        case 1: return american;
        case 2: return german;
        case 3: return hungarian;
        default: return korean;
    }
}

// Bytes for a failure report: printable ASCII as it is, everything else as \xNN.
inline void PrintBytes(const char* label, std::string_view bytes) {
    std::fprintf(stderr, "%s (%zu bytes): \"", label, bytes.size());
    for (unsigned char c : bytes) {
        if (c >= 32 && c < 127 && c != '\\' && c != '"')
            std::fputc(c, stderr);
        else
            std::fprintf(stderr, "\\x%02X", c);
    }
    std::fprintf(stderr, "\"\n");
}

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, what);
    std::abort();
}

}  // namespace rach::fuzz

#define FUZZ_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : ::rach::fuzz::Fail(#condition, __FILE__, __LINE__))
