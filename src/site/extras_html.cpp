/*
 * Builds the shared pieces of the extras pages: escaped text, the page frame with its menu, number
 * texts, table cells and chart ticks. A page function escapes its own strings, joins them through
 * the cell helpers into a body, and passes that body to ExtrasPage, which sets it between the menu
 * and the sorting script. Cells and script form a pair: the script sorts by the data-v key that
 * Cell writes, or by the cell's text where there is none. The functions keep no state between
 * calls, so only the nesting of their results matters.
 */
#include "site/extras_html.h"

#include <algorithm>
#include <cmath>

#include "base/text.h"
#include "site/tour_summary.h"

namespace rach::site {

// The position of an entry counts: ExtrasIndexPage pairs entry i with description i. The file
// names are repeated as literals in GenerateExtrasPages and in the calls of ExtrasPage, so a
// renamed page has to change in those places too.
const std::array<ExtrasPageName, 6> kExtrasPages{{
    {"ranking.html", "Ranking w czasie"},
    {"rywale.html", "Bilans z rywalami"},
    {"sezony.html", "Sezony"},
    {"serie.html", "Forma i serie"},
    {"wg-rankingu.html", "Według rankingu rywala"},
    {"punkty.html", "Rozkład punktów"},
}};

namespace {

// Sorts the body of a table by the clicked column: by data-v where a cell has one, as numbers
// where both keys are numbers, else as Polish text; a second click reverses.
constexpr std::string_view kSortScript =
    "<script>\n"
    "document.querySelectorAll('table.sortable th').forEach(function (th) {\n"
    "  th.addEventListener('click', function () {\n"
    "    var table = th.closest('table'), body = table.tBodies[0], col = th.cellIndex;\n"
    "    var up = th.getAttribute('aria-sort') !== 'ascending';\n"
    "    table.querySelectorAll('th').forEach(function (h) { h.removeAttribute('aria-sort'); });\n"
    "    th.setAttribute('aria-sort', up ? 'ascending' : 'descending');\n"
    "    var key = function (row) {\n"
    "      var c = row.cells[col], v = c.getAttribute('data-v');\n"
    "      return v === null ? c.textContent.trim() : v;\n"
    "    };\n"
    "    var rows = Array.prototype.slice.call(body.rows);\n"
    "    rows.sort(function (a, b) {\n"
    "      var x = key(a), y = key(b), nx = Number(x), ny = Number(y);\n"
    "      var r = x !== '' && y !== '' && !isNaN(nx) && !isNaN(ny) ? nx - ny\n"
    "                                                            : x.localeCompare(y, 'pl');\n"
    "      return up ? r : -r;\n"
    "    });\n"
    "    rows.forEach(function (r) { body.appendChild(r); });\n"
    "  });\n"
    "});\n"
    "</script>\n";

}  // namespace

// Going byte by byte is sound in UTF-8, because the bytes of a multi-byte character are 0x80 or
// above and can't equal one of these ASCII characters. A text may pass through only once: a second
// pass turns "&lt;" into "&amp;lt;".
std::string EscapeUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size() + utf8.size() / 8);
    for (char c : utf8) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c; break;
        }
    }
    return out;
}

// The conversion has to come first, as EscapeUtf8 copies bytes from 0x80 up unchanged and would
// let Windows-1250 letters into a page declared as UTF-8.
std::string DataText(std::string_view cp1250) { return EscapeUtf8(Cp1250ToUtf8(cp1250)); }

std::string DateText(const RegionalDates& dates, DateTime date) {
    return DataText(dates.ShortDate(date));
}

// The title comes in as plain text and is escaped here, while the body is inserted as it stands
// and must be finished HTML. A current that equals no menu file gives a menu with no entry marked.
std::string ExtrasPage(const Player_& player, std::string_view current, std::string_view title,
                       std::string_view body) {
    std::string page;
    page.reserve(body.size() + 4096);
    page += "<!DOCTYPE html>\n<html lang=\"pl\">\n<head>\n<meta charset=\"utf-8\">\n";
    page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    page += "<title>Rachowniki - ";
    page += DataText(player.name);
    page += " - ";
    page += EscapeUtf8(title);
    page += "</title>\n<link rel=\"stylesheet\" href=\"style.css\">\n</head>\n<body>\n";
    page += "<nav>";
    // Appends straight to page, so each call puts its link where the text has got to. The file
    // name goes into the attribute unescaped, which suits the fixed names used here.
    const auto link = [&](std::string_view file, std::string_view label) {
        page += "<a href=\"";
        page += file;
        page += '"';
        if (file == current) page += " aria-current=\"page\"";
        page += '>';
        page += EscapeUtf8(label);
        page += "</a>\n";
    };
    link("index.html", "Wykresy i bilanse");
    for (const ExtrasPageName& name : kExtrasPages) link(name.file, name.title);
    page += "</nav>\n<main>\n<h1>";
    page += EscapeUtf8(title);
    page += " <small>";
    page += DataText(player.name);
    page += "</small></h1>\n";
    page += body;
    page += "</main>\n";
    // The script looks up the tables as soon as it is parsed, so it has to follow the body; in the
    // head it would find no headings to attach to.
    page += kSortScript;
    page += "</body>\n</html>\n";
    return page;
}

// The page functions write these class names as literals. The polyline rule outweighs .s1 and .s2,
// as it names an element too, and takes back their fill; without it a line of the rating chart
// would be painted as a filled area. The doubled backslash leaves one for CSS, which reads \25B2
// as the arrow.
std::string ExtrasStyleSheet() {
    return "body { font-family: sans-serif; margin: 0; background: #f4f8e4; color: #111; }\n"
           "nav { background: #d0e090; padding: 0.4em; }\n"
           "nav a { display: inline-block; margin: 0.15em 0.5em; color: #004400; }\n"
           "nav a[aria-current] { font-weight: bold; text-decoration: none; }\n"
           "main { padding: 0.5em 1em 2em; }\n"
           "h1 { font-size: 1.4em; } h1 small { font-weight: normal; color: #445; }\n"
           "h2 { font-size: 1.15em; margin-top: 1.5em; }\n"
           ".wide { overflow-x: auto; }\n"
           "table { border-collapse: collapse; margin: 0.5em 0; }\n"
           "th, td { border: 1px solid #9a6; padding: 0.2em 0.5em; text-align: right; }\n"
           "th { background: #d0e090; white-space: nowrap; }\n"
           "td { background: #eef6cc; }\n"
           "td.t { text-align: left; }\n"
           "table.sortable th { cursor: pointer; }\n"
           "th[aria-sort=ascending]::after { content: \" \\25B2\"; }\n"
           "th[aria-sort=descending]::after { content: \" \\25BC\"; }\n"
           "tfoot td { font-weight: bold; }\n"
           "svg.chart { width: 100%; max-width: 760px; height: auto; background: #fff; }\n"
           "svg.chart text { font-size: 12px; font-family: sans-serif; }\n"
           ".axis { stroke: #333; } .grid { stroke: #ddd; }\n"
           ".s1 { stroke: #1a6e1a; fill: #1a6e1a; } .s2 { stroke: #c05a00; fill: #c05a00; }\n"
           "polyline.s1, polyline.s2 { fill: none; stroke-width: 1.5; }\n"
           ".note { color: #445; max-width: 50em; }\n";
}

std::string Num(std::int64_t value) { return IntToStr(value); }

std::string Fixed2(double value) { return FixedTwoDecimals(value); }

// A game is worth two points at most, so the share is points * 100 / (2 * games), shortened to
// points * 50 / games: 3 wins and 1 draw in 5 games give 7 * 50 / 5, "70.00". The test for zero
// avoids 0 / 0.
std::string PerCentText(std::int64_t wins, std::int64_t draws, std::int64_t games) {
    if (games == 0) return {};
    return Fixed2(static_cast<double>(2 * wins + draws) * 50.0 / static_cast<double>(games));
}

// The cast before the division keeps the fraction: 7 over 2 gives "3.50", not "3.00". The sum may
// be negative, as with an average difference of points.
std::string AverageText(std::int64_t sum, std::int64_t count) {
    if (count == 0) return {};
    return Fixed2(static_cast<double>(sum) / static_cast<double>(count));
}

// The content isn't escaped here, so the caller does that. Without a data-v key the script reads
// the text itself, which works for plain numbers with a decimal point.
std::string Cell(std::string_view html) {
    std::string cell = "<td>";
    cell += html;
    cell += "</td>";
    return cell;
}

// The key goes into the attribute unescaped and must hold no quote. It should be something
// JavaScript's Number can read, such as "-1e300", or the script compares it as text.
std::string Cell(std::string_view html, std::string_view sortKey) {
    std::string cell = "<td data-v=\"";
    cell += sortKey;
    cell += "\">";
    cell += html;
    cell += "</td>";
    return cell;
}

std::string NumCell(std::int64_t value) { return Cell(Num(value)); }

// Headings go into thead, so the script, which reorders only the rows of the first tbody, leaves
// them in place.
std::string HeaderRow(const std::vector<std::string_view>& headings) {
    std::string row = "<thead><tr>";
    for (std::string_view heading : headings) {
        row += "<th scope=\"col\">";
        row += EscapeUtf8(heading);
        row += "</th>";
    }
    row += "</tr></thead>\n";
    return row;
}

// For 0 to 130 with 5 wanted, the rough step is 26 and its power of ten 10; of 10, 20 and 50 the
// first not below 26 is 50, so the ticks are 0, 50, 100 and 150.
std::vector<double> NiceTicks(double low, double high, int wanted, double minStep) {
    // Equal bounds have no span to divide into steps, so 5 to 5 is drawn as 4 to 6.
    if (!(high > low)) {
        low -= 1;
        high += 1;
    }
    // minStep lifts the rough step before rounding: 0 to 2 with 5 wanted would give 0.4, but with
    // a minStep of 1 the ticks are 0, 1 and 2.
    const double rough = std::max((high - low) / std::max(1, wanted), minStep);
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = power;
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        step = factor * power;
        if (step >= rough) break;
    }
    std::vector<double> ticks;
    // Rounding down to a multiple of the step puts the ticks on round values and the first one at
    // or below low: -30 with a step of 50 starts at -50.
    const double first = std::floor(low / step) * step;
    for (int i = 0;; ++i) {
        // Multiplying from the first tick, instead of adding the step again and again, keeps
        // rounding errors from piling up.
        const double tick = first + i * step;
        ticks.push_back(tick);
        // Tested after the push, so the tick that reaches high is kept and a scale built on the
        // ticks covers the data. The size limit ends the loop even if no tick gets there.
        if (tick >= high || ticks.size() > 100) break;
    }
    return ticks;
}

}  // namespace rach::site
