// klub/index.html under the start directory: every player of the database with tournaments,
// and the games between club members.

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "base/number_text.h"
#include "base/text.h"
#include "platform/file_io.h"
#include "platform/path_text.h"
#include "site/extras/extras.h"
#include "site/extras/extras_html.h"
#include "site/generators.h"
#include "site/names.h"

namespace rach::site {

namespace {

// Up to that many members who met get a cross table; more get one row per pair, so the page
// stays readable and small for a large club.
constexpr std::size_t kMaxCrossTable = 40;

struct Counts {
    std::int64_t wins = 0;
    std::int64_t draws = 0;
    std::int64_t losses = 0;
    std::int64_t games() const { return wins + draws + losses; }
};

// A link from klub/ to a site root: the directory text with "/" separators (a backslash
// separates on every system's site), each byte that is not plain in a URL percent-encoded (of
// its UTF-8 form).
std::string SiteLink(const std::string& directory) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string link = "../";
    for (unsigned char c : Cp1250ToUtf8(directory)) {
        if (c == '\\') {
            link += '/';
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            link += static_cast<char>(c);
        } else {
            link += '%';
            link += kHex[c >> 4];
            link += kHex[c & 15];
        }
    }
    if (link.back() != '/') link += '/';
    return link + "index.html";
}

// Each member's name and link to the site, made once: a large club's page names a member in
// many rows.
struct MemberTexts {
    std::vector<std::string> names;
    std::vector<std::string> links;  // the name linked to the member's site

    MemberTexts(const std::vector<const Player_*>& members,
                const std::vector<const Player_*>& unlinked) {
        const std::unordered_set<const Player_*> plain(unlinked.begin(), unlinked.end());
        for (const Player_* member : members) {
            names.push_back(DataText(member->name));
            if (plain.contains(member))
                links.push_back(names.back());
            else
                links.push_back("<a href=\"" + EscapeUtf8(SiteLink(member->directory)) + "\">" +
                                names.back() + "</a>");
        }
    }
};

std::string TallyText(const Counts& c) {
    return IntToStr(c.wins) + "–" + IntToStr(c.draws) + "–" + IntToStr(c.losses);
}

void AppendMembers(std::string& body, const std::vector<const Player_*>& members,
                   const MemberTexts& texts, const RegionalDates& dates) {
    // The names sort as the site's opponent index orders them.
    std::vector<std::string_view> names;
    names.reserve(members.size());
    for (const Player_* member : members) names.emplace_back(member->name);
    std::vector<std::size_t> nameOrder(members.size());
    const std::vector<std::size_t> sorted = SortedOrder(names);
    for (std::size_t place = 0; place < sorted.size(); ++place) nameOrder[sorted[place]] = place;
    std::string rows;
    rows.reserve(members.size() * 400);
    for (std::size_t i = 0; i < members.size(); ++i) {
        const std::vector<const Tour_*> tours = ToursInDateOrder(*members[i]);
        TourTally tally;
        const Tour_* rated = nullptr;
        for (const Tour_* tour : tours) {
            tally.AddCounts(TallyOf(*tour));
            if (IsRated(tour->rank)) rated = tour;
        }
        rows += "<tr><td class=\"t\" data-v=\"" +
                IntToStr(static_cast<std::int64_t>(nameOrder[i])) + "\">" + texts.links[i] +
                "</td>";
        rows += NumCell(tally.games());
        rows += Cell(PerCentText(tally.wins, tally.draws, tally.games()));
        rows += rated ? NumCell(rated->rank) : Cell("", kNoValueKey);
        if (tours.empty()) {
            rows += TextCell("") + Cell("", kNoValueKey);
        } else {
            const Tour_& last = *tours.back();
            rows += TextCell(DataText(last.name));
            rows += Cell(DateText(dates, last.date), FixedTwoDecimals(last.date));
        }
        rows += "</tr>\n";
    }
    body += Table({.id = "club",
                   .name = "zawodnicy klubu",
                   .head = HeaderRow({TextHeading("zawodnik"), "partie", "%", "ranking",
                                      TextHeading("ostatni turniej"), "data"}),
                   .rows = rows,
                   .empty = "Brak graczy z turniejami."});
}

// The tally of each member against each other member, from the first one's own games; in the
// order of the members, then of their rivals.
struct PairCount {
    std::size_t member;
    std::size_t rival;
    Counts counts;
};
using PairCounts = std::vector<PairCount>;

PairCounts CountPairs(const std::vector<const Player_*>& members) {
    std::unordered_map<std::string_view, std::vector<std::size_t>> byName;
    for (std::size_t i = 0; i < members.size(); ++i) byName[members[i]->name].push_back(i);
    PairCounts pairs;
    std::unordered_map<std::size_t, std::size_t> rowOfRival;  // of the current member
    for (std::size_t a = 0; a < members.size(); ++a) {
        rowOfRival.clear();
        const std::size_t first = pairs.size();
        for (const Tour_& tour : members[a]->tours) {
            for (const Game_& game : tour.games) {
                const auto found = byName.find(game.opponent);
                if (found == byName.end() || IsWalkover(game)) continue;
                for (std::size_t b : found->second) {
                    if (b == a) continue;
                    const auto [row, added] = rowOfRival.emplace(b, pairs.size());
                    if (added) pairs.push_back({a, b, {}});
                    Counts& c = pairs[row->second].counts;
                    switch (OutcomeOf(game)) {
                        case Outcome::win: ++c.wins; break;
                        case Outcome::draw: ++c.draws; break;
                        case Outcome::loss: ++c.losses; break;
                    }
                }
            }
        }
        std::sort(pairs.begin() + static_cast<std::ptrdiff_t>(first), pairs.end(),
                  [](const PairCount& x, const PairCount& y) { return x.rival < y.rival; });
    }
    return pairs;
}

void AppendCrossTable(std::string& body, const MemberTexts& texts, const PairCounts& pairs,
                      const std::vector<std::size_t>& met) {
    std::map<std::pair<std::size_t, std::size_t>, const Counts*> tallies;
    for (const PairCount& pair : pairs) tallies[{pair.member, pair.rival}] = &pair.counts;
    std::string head = "<thead><tr><th scope=\"col\" class=\"t\">zawodnik</th>";
    for (std::size_t b : met) head += "<th scope=\"col\">" + texts.names[b] + "</th>";
    head += "</tr></thead>\n";
    std::string rows;
    for (std::size_t a : met) {
        rows += "<tr><th scope=\"row\" class=\"t\">" + texts.links[a] + "</th>";
        for (std::size_t b : met) {
            const auto found = tallies.find({a, b});
            rows += a == b                   ? Cell("×")
                    : found == tallies.end() ? Cell("")
                                             : Cell(TallyText(*found->second));
        }
        rows += "</tr>\n";
    }
    body += Table({.id = "club-games",
                   .name = "partie między zawodnikami klubu",
                   .sortable = false,
                   .head = head,
                   .rows = rows,
                   .empty = "Brak partii między zawodnikami klubu."});
}

void AppendPairList(std::string& body, const MemberTexts& texts, const PairCounts& pairs) {
    std::string rows;
    rows.reserve(pairs.size() * 160);
    for (const PairCount& pair : pairs) {
        const Counts& c = pair.counts;
        rows += "<tr><td class=\"t\">";
        rows += texts.links[pair.member];
        rows += "</td><td class=\"t\">";
        rows += texts.names[pair.rival];
        rows += "</td>";
        for (const std::int64_t count : {c.games(), c.wins, c.draws, c.losses}) {
            rows += "<td>";
            rows += IntToStr(count);
            rows += "</td>";
        }
        rows += "</tr>\n";
    }
    body += Table({.id = "club-games",
                   .name = "partie między zawodnikami klubu",
                   .head = HeaderRow({TextHeading("zawodnik"), TextHeading("rywal"), "partie",
                                      "wygrane", "remisy", "przegrane"}),
                   .rows = rows});
}

}  // namespace

std::string ClubPage(const std::vector<const Player_*>& members, const RegionalDates& dates,
                     const std::vector<const Player_*>& unlinked) {
    std::string body =
        "<p class=\"note\">Zawodnicy bazy z turniejami. Partie i procent jak w podsumowaniu "
        "turniejów (każda partia, także walkower; wygrana 1, remis 1/2); ranking: z ostatniego "
        "turnieju z rankingiem większym od 0; turnieje według dat.</p>\n";
    const MemberTexts texts(members, unlinked);
    AppendMembers(body, members, texts, dates);
    const PairCounts pairs = CountPairs(members);
    body +=
        "<h2>Partie między zawodnikami klubu</h2>\n<p class=\"note\">Rywal jest zawodnikiem "
        "klubu, gdy nazywa się tak samo jak zawodnik bazy. Wygrane–remisy–przegrane zawodnika "
        "z wiersza, z jego własnych partii, bez walkowerów.</p>\n";
    std::vector<std::size_t> met;
    for (const PairCount& pair : pairs) {
        met.push_back(pair.member);
        met.push_back(pair.rival);
    }
    std::sort(met.begin(), met.end());
    met.erase(std::unique(met.begin(), met.end()), met.end());
    if (met.size() <= kMaxCrossTable)
        AppendCrossTable(body, texts, pairs, met);
    else
        AppendPairList(body, texts, pairs);
    return StandalonePage("Rachowniki - klub", body);
}

namespace {

// Whether the site of directory has its start page: a regular file, not through a link.
bool HasStartPage(const std::string& startDirectory, const std::string& directory) {
    try {
        const SiteWriter site(startDirectory, directory);
        std::error_code ec;
        return std::filesystem::symlink_status(site.root() / "index.html", ec).type() ==
               std::filesystem::file_type::regular;
    } catch (const FileError&) {
        return false;  // a directory no site can have
    }
}

}  // namespace

void GenerateClubPage(const std::string& startDirectory, const std::vector<const Player_*>& members,
                      const RegionalDates& dates, const std::vector<const Player_*>& unlinked) {
    // A player's own site in klub/ would lose its start page to the club's.
    for (const Player_* member : members) {
        std::string path = DirectoryTextAsPath(member->directory);
        for (char& c : path)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        const std::string normal = std::filesystem::path(path).lexically_normal().generic_string();
        if (normal == "klub" || normal == "klub/")
            throw FileError(
                "Nie można utworzyć strony klubu w katalogu klub, bo są w nim "
                "rachowniki zawodnika " +
                Cp1250ToUtf8(member->name) + "; zmień temu zawodnikowi katalog na wyniki.");
    }
    // A member whose site has no start page (never generated, or removed since) is named
    // without a link, which would lead nowhere.
    std::vector<const Player_*> plain = unlinked;
    for (const Player_* member : members)
        if (!HasStartPage(startDirectory, member->directory)) plain.push_back(member);
    const SiteWriter writer(startDirectory, "klub");
    writer.CreateDirectory("");
    writer.WritePage("style.css", ExtrasStyleSheet());
    writer.WritePage("skrypt.js", ExtrasScript());
    writer.WritePage("index.html", ClubPage(members, dates, plain));
}

std::vector<std::string> ClubPageNames() { return {"style.css", "skrypt.js", "index.html"}; }

}  // namespace rach::site
