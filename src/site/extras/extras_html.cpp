/*
 * Builds the section's pages as HTML strings, along with the stylesheet and the script they load.
 * Texts are escaped first and wrapped in cells, the rows and a header row are joined by Table, and
 * the finished body is set by ExtrasPage or StandalonePage between a shared head and end. The
 * functions keep no state between calls and return their text, leaving it to the caller to store
 * it. The markup, the CSS and the JavaScript are tied together by ids, class names and data
 * attributes spelled out in each, so a name changed in one has to be changed in the others.
 */
#include "site/extras/extras_html.h"

#include <algorithm>

#include "base/number_text.h"
#include "base/text.h"

namespace rach::site {

// ExtrasPage writes one menu link per entry, in this order, and marks the one whose file equals
// its `current` argument. The size is fixed here and in the header's declaration, so both change
// when a page is added; an entry left out of the list would be empty and give a link without a
// target or a label. The titles are plain UTF-8, escaped when the link is written.
const std::array<ExtrasPageName, 6> kExtrasPages{{
    {"ranking.html", "Ranking w czasie"},
    {"rywale.html", "Bilans z rywalami"},
    {"sezony.html", "Sezony"},
    {"serie.html", "Forma i serie"},
    {"wg-rankingu.html", "Według rankingu rywala"},
    {"punkty.html", "Rozkład punktów"},
}};

namespace {

// Everything shows without a script; with one, headings become buttons that sort (by data-v
// where a cell has one, as numbers where both keys are numbers, else as Polish text; again
// reverses), a tap on a chart writes the value of the nearest point within a finger's reach
// (24 px) under the chart, and the name filters of the long tables appear.
constexpr std::string_view kScript =
    "(function () {\n"
    "var sortBy = function (th, up) {\n"
    "  var table = th.closest('table'), body = table.tBodies[0], col = th.cellIndex;\n"
    "  table.querySelectorAll('th').forEach(function (h) { h.removeAttribute('aria-sort'); });\n"
    "  th.setAttribute('aria-sort', up ? 'ascending' : 'descending');\n"
    "  var key = function (row) {\n"
    "    var c = row.cells[col], v = c.getAttribute('data-v');\n"
    "    return v === null ? c.textContent.trim() : v;\n"
    "  };\n"
    "  var rows = Array.prototype.slice.call(body.rows);\n"
    "  rows.sort(function (a, b) {\n"
    "    var x = key(a), y = key(b), nx = Number(x), ny = Number(y);\n"
    "    var r = x !== '' && y !== '' && !isNaN(nx) && !isNaN(ny) ? nx - ny\n"
    "                                                          : x.localeCompare(y, 'pl');\n"
    "    return up ? r : -r;\n"
    "  });\n"
    "  rows.forEach(function (r) { body.appendChild(r); });\n"
    "};\n"
    "document.querySelectorAll('table.sortable th').forEach(function (th) {\n"
    "  var button = document.createElement('button');\n"
    "  button.type = 'button';\n"
    "  while (th.firstChild) button.appendChild(th.firstChild);\n"
    "  th.appendChild(button);\n"
    "  button.addEventListener('click', function () {\n"
    "    sortBy(th, th.getAttribute('aria-sort') !== 'ascending');\n"
    "  });\n"
    "});\n"
    // The points are smaller than a finger and may cover one another: the nearest by its edge
    // (by its centre where several are as near) wins, and none farther than the reach.
    "document.querySelectorAll('figure.chart-box').forEach(function (box) {\n"
    "  var out = box.querySelector('.readout');\n"
    "  if (!out) return;\n"
    "  box.addEventListener('click', function (e) {\n"
    "    var svg = e.target.closest && e.target.closest('svg.chart');\n"
    "    if (!svg) return;\n"
    "    var best = null, edge = 24.5, centre = 0;\n"
    "    svg.querySelectorAll('title').forEach(function (t) {\n"
    "      var shape = t.parentNode;\n"
    "      if (shape === svg) return;\n"
    "      var r = shape.getBoundingClientRect();\n"
    "      var dx = Math.max(r.left - e.clientX, 0, e.clientX - r.right);\n"
    "      var dy = Math.max(r.top - e.clientY, 0, e.clientY - r.bottom);\n"
    "      var d = Math.sqrt(dx * dx + dy * dy);\n"
    "      var c = Math.hypot(r.left + r.width / 2 - e.clientX, r.top + r.height / 2 - "
    "e.clientY);\n"
    "      if (d < edge || (d === edge && best && c < centre)) {\n"
    "        best = t; edge = d; centre = c;\n"
    "      }\n"
    "    });\n"
    "    out.textContent = best ? best.textContent : '';\n"
    "  });\n"
    "});\n"
    "document.querySelectorAll('form.filter').forEach(function (filter) {\n"
    "  var table = document.getElementById(filter.getAttribute('data-table'));\n"
    "  var name = filter.querySelector('input[type=search]');\n"
    "  var least = filter.querySelector('input[type=number]');\n"
    // Without case and diacritics, so that "zak" finds "Żak"; ł has no decomposition.
    "  var plain = function (s) {\n"
    "    return s.toLocaleLowerCase('pl').normalize('NFD').replace(/[\\u0300-\\u036f]/g, '')\n"
    "      .replace(/\\u0142/g, 'l');\n"
    "  };\n"
    // The name is the first thing in its cell; a link after it is not part of it.
    "  var nameOf = function (row) {\n"
    "    var first = row.cells[0].firstChild;\n"
    "    return plain(first ? first.textContent : '');\n"
    "  };\n"
    "  var rows = table.tBodies[0].rows;\n"
    "  var apply = function () {\n"
    "    var text = plain(name.value.trim()), min = Number(least.value) || 0, shown = 0;\n"
    "    for (var i = 0; i < rows.length; i++) {\n"
    "      var r = rows[i], keep = nameOf(r).indexOf(text) >= 0 &&\n"
    "        Number(r.cells[1].textContent) >= min;\n"
    "      if (r.hidden !== !keep) r.hidden = !keep;\n"
    "      if (keep) shown++;\n"
    "    }\n"
    "    filter.querySelector('output').textContent = 'widocznych: ' + shown + ' z ' +\n"
    "      rows.length;\n"
    "  };\n"
    "  filter.hidden = false;\n"
    "  filter.addEventListener('input', apply);\n"
    "  table.addEventListener('rows', apply);\n"
    "  filter.addEventListener('submit', function (e) { e.preventDefault(); });\n"
    "  apply();\n"
    "});\n"
    // The rows a long table keeps beside its page (RestRowsScript) come when they are first
    // wanted: the filter used, a heading pressed, the table's end in view. They are added a
    // piece at a time so that the page answers meanwhile; the sort and the filter then take
    // them in.
    "var addRows = function (id, pieces) {\n"
    "  var table = document.getElementById(id), i = 0;\n"
    "  if (!table) return;\n"
    "  var next = function () {\n"
    "    table.tBodies[0].insertAdjacentHTML('beforeend', pieces[i++]);\n"
    "    if (i < pieces.length) return setTimeout(next, 0);\n"
    "    var sorted = table.querySelector('th[aria-sort]');\n"
    "    if (sorted) sortBy(sorted, sorted.getAttribute('aria-sort') === 'ascending');\n"
    "    var note = document.getElementById(id + '-rest');\n"
    "    if (note) note.hidden = true;\n"
    "    table.dispatchEvent(new Event('rows'));\n"
    "  };\n"
    "  if (pieces.length) next();\n"
    "};\n"
    "window.rachRows = {push: function (r) { addRows(r[0], r[1]); }};\n"
    "document.querySelectorAll('p[data-rest]').forEach(function (note) {\n"
    "  var table = document.getElementById(note.getAttribute('data-rest')), asked = false;\n"
    "  var load = function () {\n"
    "    if (asked) return;\n"
    "    asked = true;\n"
    "    var script = document.createElement('script');\n"
    "    script.src = note.getAttribute('data-src');\n"
    "    document.body.appendChild(script);\n"
    "  };\n"
    "  var filter = document.querySelector('form.filter[data-table=\"' + table.id + '\"]');\n"
    "  if (filter) filter.addEventListener('focusin', load);\n"
    "  table.tHead.addEventListener('click', load);\n"
    "  if (window.IntersectionObserver)\n"
    "    new IntersectionObserver(function (seen) {\n"
    "      if (seen.some(function (e) { return e.isIntersecting; })) load();\n"
    "    }).observe(note);\n"
    "});\n"
    "})();\n";

// The title goes in as it is, so callers pass it escaped. The body element is left open, and the
// caller opens main itself, after a menu if it has one; AppendEnd closes both. The stylesheet's
// address is relative, so style.css has to lie in the page's own directory.
void AppendHead(std::string& page, std::string_view title) {
    page += "<!DOCTYPE html>\n<html lang=\"pl\">\n<head>\n<meta charset=\"utf-8\">\n";
    page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    page += "<title>";
    page += title;
    page += "</title>\n<link rel=\"stylesheet\" href=\"style.css\">\n</head>\n<body>\n";
}

// The script element stands last because kScript looks up its tables, charts and filters as soon
// as it runs, without waiting for a load event; placed in the head it would find none of them.
void AppendEnd(std::string& page) {
    page += "</main>\n<script src=\"skrypt.js\"></script>\n</body>\n</html>\n";
}

}  // namespace

// Going byte by byte is enough for UTF-8: the five characters are ASCII, and no byte of a
// multi-byte sequence falls in the ASCII range, so Polish letters pass through whole. Both kinds
// of quote are replaced, so the result fits in an attribute as well as between tags. Apply it once
// only: a second pass turns "&amp;" into "&amp;amp;".
std::string EscapeUtf8(std::string_view utf8) {
    std::string out;
    // An eighth is added as room for a few escapes; it is only a guess, and the string grows by
    // itself when there are more.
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

// Only for texts in Windows-1250. A literal of the program is UTF-8 already and goes straight to
// EscapeUtf8; sent through here, its Polish letters would be converted a second time and come out
// garbled.
std::string DataText(std::string_view cp1250) { return EscapeUtf8(Cp1250ToUtf8(cp1250)); }

// The format comes from the regional settings, so its separators may be any text; that is why the
// date takes the same conversion and escaping as the data.
std::string DateText(const RegionalDates& dates, DateTime date) {
    return DataText(dates.ShortDate(date));
}

// The title is plain text and is escaped here, while the body is inserted untouched and has to be
// finished HTML, with its texts already passed through DataText or EscapeUtf8. `current` must be
// spelled exactly as the file name in the menu, otherwise no link is marked.
std::string ExtrasPage(const Player_& player, std::string_view current, std::string_view title,
                       std::string_view body) {
    std::string page;
    // The 8192 bytes are an allowance for the head, the menu and the end, to spare reallocations
    // while the body is appended; they set no limit.
    page.reserve(body.size() + 8192);
    // AppendHead takes finished HTML, so both parts are escaped here, each according to its
    // encoding: the name is data in Windows-1250, the title is a program text in UTF-8.
    AppendHead(page, "Rachowniki - " + DataText(player.name) + " - " + EscapeUtf8(title));
    page += "<nav>";
    const auto link = [&](std::string_view file, std::string_view label) {
        page += "<a href=\"";
        page += file;
        page += '"';
        // The attribute is the only mark of the current page: the stylesheet picks the link out by
        // aria-current, and screen readers announce it.
        if (file == current) page += " aria-current=\"page\"";
        page += '>';
        page += EscapeUtf8(label);
        page += "</a>\n";
    };
    // The section's first page is not in kExtrasPages, so its link is written separately, ahead of
    // the others.
    link("index.html", "Wykresy i bilanse");
    for (const ExtrasPageName& name : kExtrasPages) link(name.file, name.title);
    // The player's start page is a frame set: opened inside a frame it would nest in it.
    page += "<a href=\"../index.html\" target=\"_top\">Strona główna zawodnika</a>\n";
    page += "</nav>\n<main>\n<h1>";
    page += EscapeUtf8(title);
    page += " <small>";
    page += DataText(player.name);
    page += "</small></h1>\n";
    page += body;
    AppendEnd(page);
    return page;
}

// The title is plain text, needed escaped both in the head and in the heading; the body must be
// finished HTML, as for ExtrasPage. The style and script addresses are relative here too, so both
// files have to lie beside the page.
std::string StandalonePage(std::string_view title, std::string_view body) {
    std::string page;
    page.reserve(body.size() + 8192);
    AppendHead(page, EscapeUtf8(title));
    page += "<main>\n<h1>";
    page += EscapeUtf8(title);
    page += "</h1>\n";
    page += body;
    AppendEnd(page);
    return page;
}

// Folding needs no script: an unticked .fold-toggle hides cells in a .scroll that follows it under
// the same parent, which is the order Table writes. nth-child(n+9) matches from the ninth cell on,
// so #rivals keeps 8 columns, #seasons 9 and #club 4; moving or adding columns in those tables
// calls for a look at these numbers. Print takes the wide drawing of a chart whatever the paper's
// width. The classes W, R and P under .form are the letters OutcomeLetter returns.
std::string ExtrasStyleSheet() {
    // The current page is marked without bold and every page keeps room for a scrollbar, so
    // every page's menu wraps alike and keeps one height. Charts come drawn twice, for a wide
    // and a narrow screen, so their text stays readable on a phone; each shows where it fits.
    return "html { scrollbar-gutter: stable; }\n"
           "body { font-family: sans-serif; margin: 0; background: #f4f8e4; color: #111; }\n"
           "nav { background: #d0e090; padding: 0.3em; display: flex; flex-wrap: wrap;\n"
           "  gap: 0.15em 0.4em; }\n"
           "nav a { padding: 0.2em 0.5em; color: #004400; white-space: nowrap; }\n"
           "nav a[aria-current] { background: #f4f8e4; text-decoration: none; }\n"
           "main { padding: 0.5em 1em 2em; overflow-wrap: anywhere; }\n"
           "h1 { font-size: 1.4em; } h1 small { font-weight: normal; color: #445; }\n"
           "h2 { font-size: 1.15em; margin-top: 1.5em; }\n"
           ".scroll { overflow-x: auto; max-width: 100%; }\n"
           "table { border-collapse: separate; border-spacing: 0; margin: 0.5em 0; }\n"
           "th, td { border: 1px solid #9a6; border-width: 0 1px 1px 0; padding: 0.2em 0.5em;\n"
           "  text-align: right; overflow-wrap: normal; }\n"
           "tr > :first-child { border-left-width: 1px; }\n"
           "thead tr:first-child > * { border-top-width: 1px; }\n"
           "th { background: #d0e090; white-space: nowrap; }\n"
           "td { background: #eef6cc; }\n"
           ".t { text-align: left; }\n"
           ".scroll th:first-child, .scroll td:first-child { position: sticky; left: 0;\n"
           "  z-index: 1; }\n"
           "th button { font: inherit; font-weight: bold; color: inherit; background: none;\n"
           "  border: 0; padding: 0; cursor: pointer; text-align: inherit; }\n"
           "th button:focus-visible, .scroll:focus-visible { outline: 2px solid #004400; }\n"
           "th[aria-sort=ascending] button::after { content: \" \\25B2\"; }\n"
           "th[aria-sort=descending] button::after { content: \" \\25BC\"; }\n"
           "tfoot td { font-weight: bold; }\n"
           ".fold-toggle, .fold-toggle + label { display: none; }\n"
           "figure.chart-box { margin: 0.5em 0; }\n"
           "svg.chart { width: 100%; height: auto; background: #fff; }\n"
           "svg.wide-chart { max-width: 760px; } svg.narrow-chart { max-width: 560px; }\n"
           "svg.chart text { font-family: sans-serif; fill: #111; }\n"
           "svg.chart text.peak { font-weight: bold; }\n"
           "@media screen and (max-width: 799.98px) { svg.wide-chart { display: none; } }\n"
           "@media print, (min-width: 800px) { svg.narrow-chart { display: none; } }\n"
           // Targets a finger can hit on a phone or a touch screen.
           "@media (max-width: 799.98px), (pointer: coarse) {\n"
           "  th button, form.filter input { min-height: 24px; }\n"
           "  nav a { min-height: 24px; display: inline-flex; align-items: center; }\n"
           "}\n"
           ".axis { stroke: #333; } .grid { stroke: #ddd; }\n"
           ".s1 { stroke: #1a6e1a; fill: #1a6e1a; } .s2 { stroke: #c05a00; fill: #c05a00; }\n"
           "polyline.s1 { fill: none; stroke-width: 4; stroke-opacity: 0.55; }\n"
           "polyline.s2 { fill: none; stroke-width: 1.5; stroke-dasharray: 6 3; }\n"
           "circle.mark { fill: none; stroke: #111; stroke-width: 1.5; }\n"
           ".legend .key { display: inline-block; width: 2em; height: 0; margin: 0 0.4em 0.25em "
           "0;\n"
           "  vertical-align: middle; }\n"
           ".legend .item { white-space: nowrap; } .legend .item + .item { margin-left: 1em; }\n"
           ".legend .k1 { border-top: 4px solid #1a6e1a; opacity: 0.7; }\n"
           ".legend .k2 { border-top: 2px dashed #c05a00; }\n"
           ".legend .b1, .legend .b2 { height: 0.8em; width: 0.8em; margin-bottom: 0; }\n"
           ".legend .b1 { background: #1a6e1a; } .legend .b2 { background: #c05a00; }\n"

           ".readout { min-height: 1.2em; margin: 0.2em 0; color: #004400; }\n"
           ".note { color: #445; max-width: 50em; }\n"
           ".profile { display: flex; flex-wrap: wrap; gap: 0.4em 1.5em; background: #fff;\n"
           "  border: 1px solid #9a6; padding: 0.6em 0.8em; max-width: 60em; margin: 0.5em 0; }\n"
           ".profile div { min-width: 9em; }\n"
           ".profile dt { font-size: 0.85em; color: #445; } .profile dd { margin: 0; }\n"
           ".profile svg { width: 10em; height: 2.5em; margin-top: 0.2em; }\n"
           ".spark { fill: none; stroke: #1a6e1a; stroke-width: 2; }\n"
           ".form { display: flex; flex-wrap: wrap; gap: 0.25em; padding: 0; list-style: none; }\n"
           ".form li { min-width: 1.8em; text-align: center; padding: 0.15em 0.3em;\n"
           "  font-weight: bold; border-radius: 0.2em; color: #fff; }\n"
           ".form .W { background: #1a6e1a; } .form .R { background: #666; }\n"
           ".form .P { background: #a01010; }\n"
           ".vh { position: absolute; width: 1px; height: 1px; overflow: hidden;\n"
           "  clip: rect(0 0 0 0); }\n"
           "form.filter { margin: 0.5em 0; } form.filter label { margin-right: 1em; }\n"
           "form.filter input[type=number] { width: 5em; }\n"
           "@media screen and (max-width: 480px) {\n"
           "  main { padding: 0.5em 0.5em 2em; }\n"
           "  th, td { padding: 0.15em 0.3em; }\n"
           "  th { white-space: normal; font-size: 0.9em; }\n"
           "  .fold-toggle { display: inline; } .fold-toggle + label { display: inline; }\n"
           "  .fold-toggle:not(:checked) ~ .scroll #rivals :is(th, td):nth-child(n+9),\n"
           "  .fold-toggle:not(:checked) ~ .scroll #seasons :is(th, td):nth-child(n+10),\n"
           "  .fold-toggle:not(:checked) ~ .scroll #club :is(th, td):nth-child(n+5) {\n"
           "    display: none; }\n"
           "}\n"
           // On paper every column shows: the tables wrap in small type instead of scrolling,
           // no row is split between sheets, and the charts are drawn in black on white, the two
           // series told apart by line and fill as on the screen.
           "@page { size: landscape; margin: 10mm; }\n"
           "@media print {\n"
           "  html { scrollbar-gutter: auto; }\n"
           "  body { background: #fff; color: #000; font-size: 10pt; }\n"
           "  nav, .fold-toggle, .fold-toggle + label, .readout, figcaption {\n"
           "    display: none !important; }\n"
           "  main { padding: 0; } a { color: #000; text-decoration: none; }\n"
           "  h1, h2 { break-after: avoid; } tr, figure.chart-box { break-inside: avoid; }\n"
           "  .scroll { overflow: visible; }\n"
           "  table { width: 100%; font-size: 7pt; }\n"
           "  th, td { white-space: normal; overflow-wrap: break-word; padding: 1px 2px;\n"
           "    background: #fff; border-color: #000; }\n"
           "  th { background: #eee; }\n"
           "  .scroll th:first-child, .scroll td:first-child { position: static; }\n"
           "  svg.chart { max-width: 100%; }\n"
           "  svg.chart text, .legend { fill: #000; color: #000; }\n"
           "  .s1, .s2, .spark { stroke: #000; } .s1 { fill: #000; } rect.s2 { fill: #fff; }\n"
           "  polyline.s1, polyline.s2 { fill: none; stroke-opacity: 1; }\n"
           "  polyline.s1 { stroke-width: 2.5; } .grid { stroke: #bbb; }\n"
           "  .legend .k1 { border-top-color: #000; opacity: 1; }\n"
           "  .legend .k2 { border-top-color: #000; }\n"
           "  .legend .b1 { background: #000; }\n"
           "  .legend .b2 { background: #fff; border: 1px solid #000; }\n"
           "  .profile { background: #fff; border-color: #000; }\n"
           "  .form li { color: #000; background: #fff !important; border: 1px solid #000; }\n"
           "}\n";
}

// The same text serves all the pages. It finds its work by markup, such as table.sortable from
// Table, form.filter from NameFilter and p[data-rest] from RestRowsNote, and does nothing for a
// kind that a page lacks.
std::string ExtrasScript() { return std::string(kScript); }

// The file makes one call, push([id, pieces]). kScript sets window.rachRows to an object whose
// push hands both to addRows, and it does so before it can request this file, so the rows go in as
// soon as the file runs. The `|| []` merely keeps the statement valid where rachRows is undefined.
// With `first` at or past the end the list of pieces is empty and addRows adds nothing.
std::string RestRowsScript(std::string_view table, const std::vector<std::string>& rows,
                           std::size_t first) {
    std::string script = "(window.rachRows = window.rachRows || []).push(['";
    script += table;
    script += "', [";
    // Each turn writes one string of up to kRowsAddedAtOnce rows. With 1200 rows and first = 500
    // the pieces start at 500, 750 and 1000, and the last holds the remaining 200, which is what
    // the std::min below is for.
    for (std::size_t i = first; i < rows.size(); i += kRowsAddedAtOnce) {
        script += i == first ? "\n'" : ",\n'";
        for (std::size_t j = i; j < std::min(rows.size(), i + kRowsAddedAtOnce); ++j) {
            for (char c : rows[j]) {
                // A JavaScript string in single quotes cannot run over a line end, so newlines are
                // dropped; one standing between two words of a cell would join them.
                if (c == '\n') continue;
                // Unescaped, an apostrophe would end the string early and a backslash would
                // swallow the character after it.
                if (c == '\\' || c == '\'') script += '\\';
                script += c;
            }
        }
        script += '\'';
    }
    script += "]]);\n";
    return script;
}

// The script reads all it needs from the attributes: data-rest names the table, data-src the file
// to load, and the id with "-rest" lets addRows hide the note. `shown` and `all` only fill the
// sentence, so `shown` has to agree with the `first` given to RestRowsScript. The note's own
// coming into view starts the loading, so it belongs after the table. `script` and `what` are
// inserted unescaped.
std::string RestRowsNote(std::string_view table, std::string_view script, std::size_t shown,
                         std::size_t all, std::string_view what) {
    return "<p class=\"note\" id=\"" + std::string(table) + "-rest\" data-rest=\"" +
           std::string(table) + "\" data-src=\"" + std::string(script) + "\">Tu widać " +
           IntToStr(static_cast<std::int64_t>(shown)) + " pierwszych z " +
           IntToStr(static_cast<std::int64_t>(all)) + " " + std::string(what) +
           ". Pozostałych dodaje skrypt, gdy są potrzebni: przy filtrze, przy sortowaniu albo "
           "na końcu tabeli.</p>\n";
}

// Write it only where the table itself is written: the script reads the table's body without
// checking that it exists, and Table gives a mere paragraph when there are no rows. The second
// column must hold bare numbers, because the script compares Number(text) with the minimum: "1
// 200" gives NaN, and that row would be hidden even at a minimum of 0.
std::string NameFilter(std::string_view table, std::string_view label) {
    const std::string id(table);
    return "<form class=\"filter\" data-table=\"" + id + "\" hidden><label>" + EscapeUtf8(label) +
           " <input type=\"search\" id=\"" + id +
           "-name\" autocomplete=\"off\"></label><label>najmniej partii <input type=\"number\" "
           "id=\"" +
           id + "-games\" min=\"0\" value=\"0\" inputmode=\"numeric\"></label><output id=\"" + id +
           "-count\"></output></form>\n";
}

// The points won are 2 * wins + draws out of 2 * games, so multiplying by 50 and dividing by games
// gives per cent. With 3 wins and 1 draw in 5 games that is 7 * 50 / 5 = 70. Losses count only
// through `games`, and the early return keeps out a division by zero.
std::string PerCentText(std::int64_t wins, std::int64_t draws, std::int64_t games) {
    if (games == 0) return {};
    return FixedTwoDecimals(static_cast<double>(2 * wins + draws) * 50.0 /
                            static_cast<double>(games));
}

std::string AverageText(std::int64_t sum, std::int64_t count) {
    if (count == 0) return {};
    // Both numbers become double before the division; as integers 7 / 2 would give 3 instead of
    // 3.5.
    return FixedTwoDecimals(static_cast<double>(sum) / static_cast<double>(count));
}

// IntToStr brings the minus with it, so only the plus is added by hand. The script's Number()
// reads "+5" as 5, so a cell with such a text sorts by value without a key.
std::string SignedText(std::int64_t change) {
    if (change > 0) return "+" + IntToStr(change);
    if (change < 0) return IntToStr(change);
    return "0";
}

// The content is inserted as HTML, so it may hold links, and plain texts must be escaped
// beforehand. Without a data-v the script sorts by the cell's trimmed text.
std::string Cell(std::string_view html) {
    std::string cell = "<td>";
    cell += html;
    cell += "</td>";
    return cell;
}

// The script prefers data-v to the visible text and compares as numbers only when both keys are
// non-empty and convert. A cell reading "5 / 8" would be compared as text; with the key "5" it
// sorts as a number. An empty key also falls back to text, hence kNoValueKey for cells without a
// value.
std::string Cell(std::string_view html, std::string_view sortKey) {
    std::string cell = "<td data-v=\"";
    cell += sortKey;
    cell += "\">";
    cell += html;
    cell += "</td>";
    return cell;
}

std::string NumCell(std::int64_t value) { return Cell(IntToStr(value)); }

// The class "t" aligns the cell left; HeaderRow gives it to the headings of text columns, so the
// two should be chosen alike for a column.
std::string TextCell(std::string_view html) {
    std::string cell = "<td class=\"t\">";
    cell += html;
    cell += "</td>";
    return cell;
}

// Labels are plain UTF-8 and are escaped here. Heading holds only a view of its label, so a label
// built at run time must stay alive until this returns.
std::string HeaderRow(const std::vector<Heading>& headings) {
    std::string row = "<thead><tr>";
    for (const Heading& heading : headings) {
        row += heading.text ? "<th scope=\"col\" class=\"t\">" : "<th scope=\"col\">";
        row += EscapeUtf8(heading.label);
        row += "</th>";
    }
    row += "</tr></thead>\n";
    return row;
}

// The parts are finished HTML and are joined as they are. The order of the pieces matters to the
// stylesheet and the script, which find them by position and class.
std::string Table(const TableParts& parts) {
    // Without rows the whole table is left out, along with its id, header, footer and folding box,
    // so nothing else on the page should count on finding that id.
    if (parts.rows.empty()) return "<p class=\"empty\">" + std::string(parts.empty) + "</p>\n";
    std::string table;
    table.reserve(parts.head.size() + parts.rows.size() + parts.foot.size() + 256);
    // The outer div keeps the folding to its own table: the stylesheet's rule reaches later
    // siblings of the checkbox, so without the div an unticked box could also fold a table further
    // down. Folding needs an id, since the label finds its box by it and the stylesheet picks the
    // columns by it.
    if (parts.folded) {
        table += "<div><input type=\"checkbox\" class=\"fold-toggle\" id=\"all-";
        table += parts.id;
        table += "\"><label for=\"all-";
        table += parts.id;
        table += "\">wszystkie kolumny</label>\n";
    }
    table += "<div class=\"scroll\" tabindex=\"0\" role=\"region\" aria-label=\"";
    table += parts.name;
    table += "\"><table";
    if (!parts.id.empty()) {
        table += " id=\"";
        table += parts.id;
        table += '"';
    }
    if (parts.sortable) table += " class=\"sortable\"";
    table += ">\n";
    table += parts.head;
    // All rows go into a single tbody, because the script sorts, filters and extends only the
    // first one.
    table += "<tbody>\n";
    table += parts.rows;
    table += "</tbody>";
    // Totals stand in tfoot, outside the rows the script works on, so they stay at the bottom
    // after a sort and are not hidden by the filter.
    if (!parts.foot.empty()) {
        table += "\n<tfoot>";
        table += parts.foot;
        table += "</tfoot>";
    }
    table += "</table></div>\n";
    if (parts.folded) table += "</div>\n";
    return table;
}

std::string_view OutcomeLetter(Outcome outcome) {
    switch (outcome) {
        case Outcome::win: return "W";
        case Outcome::draw: return "R";
        case Outcome::loss: return "P";
    }
    // Reached only by a value outside the three cases; it gives an empty text instead of running
    // off the end of the function. With no default in the switch, a compiler can warn when an
    // outcome is added and not handled.
    return "";
}

// The views returned here and by OutcomeLetter point at literals, so they can be kept as long as
// needed. The words are UTF-8 with nothing to escape and can go straight into a page.
std::string_view OutcomeWord(Outcome outcome) {
    switch (outcome) {
        case Outcome::win: return "wygrana";
        case Outcome::draw: return "remis";
        case Outcome::loss: return "przegrana";
    }
    return "";
}

}  // namespace rach::site
