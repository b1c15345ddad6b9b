// klub/index.html under the start directory: every player of the database with tournaments,
// and the games between club members.

#include <algorithm>
#include <cmath>
#include <map>
#include <span>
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
// A page of the members' table at most: a phone loads it quickly.
constexpr std::size_t kMembersPerPage = 400;

struct Counts {
    std::int64_t wins = 0;
    std::int64_t draws = 0;
    std::int64_t losses = 0;
    std::int64_t games() const { return wins + draws + losses; }
};

// A link from klub/ to a site root (ending in "/"): the directory text with "/" separators (a
// backslash separates on every system's site), each byte that is not plain in a URL percent-encoded
// (of its UTF-8 form).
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
    return link;
}

// Members of one name: another member's game against that name cannot tell which of them it
// was against, so the games between members count by the rival's name, each name once.
struct NameGroups {
    std::vector<std::size_t> groupOf;               // of each member
    std::vector<std::vector<std::size_t>> members;  // of each group, in the members' order
    std::unordered_map<std::string_view, std::size_t> byName;

    explicit NameGroups(const std::vector<const Player_*>& club) {
        for (std::size_t i = 0; i < club.size(); ++i) {
            const auto [found, added] = byName.emplace(club[i]->name, members.size());
            if (added) members.emplace_back();
            members[found->second].push_back(i);
            groupOf.push_back(found->second);
        }
    }
    bool Shared(std::size_t group) const { return members[group].size() > 1; }
    bool AnyShared() const {
        return std::any_of(members.begin(), members.end(),
                           [](const auto& group) { return group.size() > 1; });
    }
};

constexpr std::string_view kSharedMark = "*";

// Each member's name and link to the site, made once: a large club's page names a member in
// many rows.
struct MemberTexts {
    std::vector<std::string> names;  // with the mark of a shared name
    std::vector<std::string> links;  // the name linked to the member's site

    MemberTexts(const std::vector<const Player_*>& members, const NameGroups& groups,
                const std::vector<const Player_*>& unlinked,
                const std::vector<const Player_*>& withSection) {
        const std::unordered_set<const Player_*> plain(unlinked.begin(), unlinked.end());
        const std::unordered_set<const Player_*> section(withSection.begin(), withSection.end());
        for (std::size_t i = 0; i < members.size(); ++i) {
            const Player_* member = members[i];
            const std::string name = DataText(member->name);
            const std::string_view mark =
                groups.Shared(groups.groupOf[i]) ? kSharedMark : std::string_view();
            names.push_back(name + std::string(mark));
            // The section reads on a phone, the frame set of the start page does not; the
            // section's pages link the start page.
            const std::string page = section.contains(member) ? "extras/index.html" : "index.html";
            links.push_back(plain.contains(member)
                                ? names.back()
                                : "<a href=\"" + EscapeUtf8(SiteLink(member->directory)) + page +
                                      "\">" + name + "</a>" + std::string(mark));
        }
    }
};

std::string TallyText(const Counts& c) {
    return IntToStr(c.wins) + "–" + IntToStr(c.draws) + "–" + IntToStr(c.losses);
}

// The tally of each member against each name of the club, from the member's own games; in the
// order of the members, then of the names.
struct PairCount {
    std::size_t member;
    std::size_t rival;  // a name group
    Counts counts;
};
using PairCounts = std::vector<PairCount>;

PairCounts CountPairs(const std::vector<const Player_*>& members, const NameGroups& groups) {
    PairCounts pairs;
    std::unordered_map<std::size_t, std::size_t> rowOfRival;  // of the current member
    for (std::size_t a = 0; a < members.size(); ++a) {
        rowOfRival.clear();
        const std::size_t first = pairs.size();
        const std::size_t own = groups.groupOf[a];
        for (const Tour_& tour : members[a]->tours) {
            for (const Game_& game : tour.games) {
                const auto found = groups.byName.find(game.opponent);
                if (found == groups.byName.end() || IsWalkover(game)) continue;
                // A game against one's own name is one against a namesake, if there is one.
                if (found->second == own && !groups.Shared(own)) continue;
                const auto [row, added] = rowOfRival.emplace(found->second, pairs.size());
                if (added) pairs.push_back({a, found->second, {}});
                Counts& c = pairs[row->second].counts;
                switch (OutcomeOf(game)) {
                    case Outcome::win: ++c.wins; break;
                    case Outcome::draw: ++c.draws; break;
                    case Outcome::loss: ++c.losses; break;
                }
            }
        }
        std::sort(pairs.begin() + static_cast<std::ptrdiff_t>(first), pairs.end(),
                  [](const PairCount& x, const PairCount& y) { return x.rival < y.rival; });
    }
    return pairs;
}

// A member's page of games against the club, in klub/.
std::string PairPageFile(std::size_t member) {
    return "pary-" + IntToStr(static_cast<std::int64_t>(member) + 1) + ".html";
}

// The rivals of each member as pair pages list them; empty where they are in the cross table.
struct PairPages {
    std::vector<std::size_t> rivals;  // how many names of the club each member met
    bool paged = false;
};

// A member's row of the members' table, with the place of the name in the name order as its
// key.
std::string MemberRow(const Player_& member, std::size_t i, std::size_t nameOrder,
                      const MemberTexts& texts, const PairPages& pages,
                      const RegionalDates& dates) {
    const std::vector<const Tour_*> tours = ToursInDateOrder(member);
    TourTally tally;
    const Tour_* rated = nullptr;
    for (const Tour_* tour : tours) {
        tally.AddCounts(TallyOf(*tour));
        if (IsRated(tour->rank)) rated = tour;
    }
    std::string row = "<tr><td class=\"t\" data-v=\"" +
                      IntToStr(static_cast<std::int64_t>(nameOrder)) + "\">" + texts.links[i] +
                      "</td>";
    row += NumCell(tally.games());
    row += Cell(PerCentText(tally.wins, tally.draws, tally.games()));
    if (pages.paged) {
        const std::string count = IntToStr(static_cast<std::int64_t>(pages.rivals[i]));
        row += pages.rivals[i] == 0 ? Cell(count)
                                    : Cell("<a href=\"" + PairPageFile(i) + "\">" + count + "</a>");
    }
    row += rated ? NumCell(rated->rank) : Cell("", kNoValueKey);
    if (tours.empty()) {
        row += TextCell("") + Cell("", kNoValueKey);
    } else {
        const Tour_& last = *tours.back();
        row += TextCell(DataText(last.name));
        row += Cell(DateText(dates, last.date), FixedTwoDecimals(last.date));
    }
    row += "</tr>\n";
    return row;
}

std::string MembersTable(std::string_view rows, const PairPages& pages) {
    std::vector<Heading> headings{TextHeading("zawodnik"), "partie", "%"};
    if (pages.paged) headings.emplace_back("rywale z klubu");
    for (const Heading& heading :
         {Heading("ranking"), TextHeading("ostatni turniej"), Heading("data")})
        headings.push_back(heading);
    std::string table;
    if (!rows.empty()) table += NameFilter("club", "zawodnik");
    table += Table({.id = "club",
                    .name = "zawodnicy klubu",
                    .folded = true,
                    .head = HeaderRow(headings),
                    .rows = rows,
                    .empty = "Brak graczy z turniejami."});
    return table;
}

// The members' table of each page of the club: of a small club all on its one page in the
// order given; of a large one in the name order, that many a page, so that a phone loads a
// page quickly.
struct MemberPage {
    std::string file;
    std::string range;  // the first and the last name, UTF-8 escaped
    std::string table;
};
std::vector<MemberPage> MemberPages(const std::vector<const Player_*>& members,
                                    const MemberTexts& texts, const PairPages& pages,
                                    const RegionalDates& dates) {
    // The names sort as the site's opponent index orders them.
    std::vector<std::string_view> names;
    names.reserve(members.size());
    for (const Player_* member : members) names.emplace_back(member->name);
    const std::vector<std::size_t> sorted = SortedOrder(names);
    std::vector<std::size_t> nameOrder(members.size());
    for (std::size_t place = 0; place < sorted.size(); ++place) nameOrder[sorted[place]] = place;
    if (members.size() <= kMembersPerPage) {
        std::string rows;
        for (std::size_t i = 0; i < members.size(); ++i)
            rows += MemberRow(*members[i], i, nameOrder[i], texts, pages, dates);
        return {{"index.html", {}, MembersTable(rows, pages)}};
    }
    std::vector<MemberPage> result;
    for (std::size_t first = 0; first < sorted.size(); first += kMembersPerPage) {
        const std::size_t last = std::min(sorted.size(), first + kMembersPerPage);
        std::string rows;
        rows.reserve((last - first) * 300);
        for (std::size_t place = first; place < last; ++place)
            rows += MemberRow(*members[sorted[place]], sorted[place], place, texts, pages, dates);
        const std::size_t number = result.size() + 1;
        result.push_back(
            {number == 1 ? std::string("index.html")
                         : "zawodnicy-" + IntToStr(static_cast<std::int64_t>(number)) + ".html",
             texts.names[sorted[first]] + " – " + texts.names[sorted[last - 1]],
             MembersTable(rows, pages)});
    }
    return result;
}

// Links to every page of members, the page's own marked.
std::string MemberPagesMenu(const std::vector<MemberPage>& pages, std::size_t current) {
    if (pages.size() < 2) return {};
    std::string menu =
        "<p class=\"note\">Zawodników jest wielu: są na kilku stronach, według nazw; filtr i "
        "sortowanie działają na jednej stronie.</p>\n<nav class=\"pages\" aria-label=\"strony "
        "zawodników\">";
    for (std::size_t i = 0; i < pages.size(); ++i) {
        menu += "<a href=\"" + pages[i].file + "\"";
        if (i == current) menu += " aria-current=\"page\"";
        menu += ">" + pages[i].range + "</a>\n";
    }
    menu += "</nav>\n";
    return menu;
}

// A name of the club as a row or a column: linked where one member bears it.
std::string GroupName(const NameGroups& groups, const MemberTexts& texts, std::size_t group,
                      bool linked) {
    const std::size_t first = groups.members[group].front();
    return linked && !groups.Shared(group) ? texts.links[first] : texts.names[first];
}

void AppendCrossTable(std::string& body, const NameGroups& groups, const MemberTexts& texts,
                      const PairCounts& pairs, const std::vector<std::size_t>& met) {
    std::map<std::pair<std::size_t, std::size_t>, Counts> tallies;
    for (const PairCount& pair : pairs) {
        Counts& c = tallies[{groups.groupOf[pair.member], pair.rival}];
        c.wins += pair.counts.wins;
        c.draws += pair.counts.draws;
        c.losses += pair.counts.losses;
    }
    std::string head = "<thead><tr><th scope=\"col\" class=\"t\">zawodnik</th>";
    for (std::size_t b : met)
        head += "<th scope=\"col\">" + GroupName(groups, texts, b, false) + "</th>";
    head += "</tr></thead>\n";
    std::string rows;
    for (std::size_t a : met) {
        rows += "<tr><th scope=\"row\" class=\"t\">" + GroupName(groups, texts, a, true) + "</th>";
        for (std::size_t b : met) {
            const auto found = tallies.find({a, b});
            rows += a == b && !groups.Shared(a) ? Cell("×")
                    : found == tallies.end()    ? Cell("")
                                                : Cell(TallyText(found->second));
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

// One member's games against the club, a row per name.
std::string PairPage(const NameGroups& groups, const MemberTexts& texts, std::size_t member,
                     std::span<const PairCount> pairs, std::string_view sharedNote) {
    std::string rows;
    rows.reserve(pairs.size() * 200);
    for (const PairCount& pair : pairs) {
        const Counts& c = pair.counts;
        rows += "<tr>" + TextCell(GroupName(groups, texts, pair.rival, true));
        for (const std::int64_t count : {c.games(), c.wins, c.draws, c.losses})
            rows += NumCell(count);
        rows += Cell(PerCentText(c.wins, c.draws, c.games())) + "</tr>\n";
    }
    std::string body = "<p><a href=\"index.html\">Wszyscy zawodnicy klubu</a></p>\n";
    body += "<p class=\"note\">Partie zawodnika " + texts.links[member] +
            " z zawodnikami klubu: z jego własnych partii, bez walkowerów. Procent: wygrana 1, "
            "remis 1/2.</p>\n";
    body += sharedNote;
    body += NameFilter("pairs", "rywal");
    body += Table(
        {.id = "pairs",
         .name = "partie z zawodnikami klubu",
         .head = HeaderRow({TextHeading("rywal"), "partie", "wygrane", "remisy", "przegrane", "%"}),
         .rows = rows});
    return StandalonePage("Rachowniki - klub - " + texts.names[member], body);
}

}  // namespace

std::vector<ClubFile> ClubPages(const std::vector<const Player_*>& members,
                                const RegionalDates& dates,
                                const std::vector<const Player_*>& unlinked,
                                const std::vector<const Player_*>& withSection) {
    const NameGroups groups(members);
    const MemberTexts texts(members, groups, unlinked, withSection);
    const PairCounts pairs = CountPairs(members, groups);
    std::vector<std::size_t> met;
    for (const PairCount& pair : pairs) {
        met.push_back(groups.groupOf[pair.member]);
        met.push_back(pair.rival);
    }
    std::sort(met.begin(), met.end());
    met.erase(std::unique(met.begin(), met.end()), met.end());
    PairPages pages;
    pages.paged = met.size() > kMaxCrossTable;
    pages.rivals.assign(members.size(), 0);
    for (const PairCount& pair : pairs) ++pages.rivals[pair.member];
    const std::string sharedNote =
        groups.AnyShared()
            ? "<p class=\"note\">" + std::string(kSharedMark) +
                  " Tak samo nazywa się kilku zawodników bazy. Partii innego zawodnika z rywalem "
                  "o tej nazwie nie da się przypisać jednemu z nich, więc w partiach między "
                  "zawodnikami klubu ta nazwa występuje raz, z partiami ich wszystkich.</p>\n"
            : std::string();

    std::string intro =
        "<p class=\"note\">Zawodnicy bazy z turniejami. Partie i procent jak w podsumowaniu "
        "turniejów (każda partia, także walkower; wygrana 1, remis 1/2); ranking: z ostatniego "
        "turnieju z rankingiem większym od 0; turnieje według dat.";
    if (!withSection.empty())
        intro +=
            " Nazwa zawodnika prowadzi do jego stron „Wykresy i bilanse”, gdy je ma (a z nich "
            "do jego strony głównej), a jeśli nie ma, do strony głównej.";
    intro += "</p>\n";
    std::string games =
        "<h2>Partie między zawodnikami klubu</h2>\n<p class=\"note\">Rywal jest zawodnikiem "
        "klubu, gdy nazywa się tak samo jak zawodnik bazy. Wygrane–remisy–przegrane zawodnika "
        "z wiersza, z jego własnych partii, bez walkowerów.";
    if (pages.paged && !pairs.empty())
        games +=
            " Klub jest duży: partie każdego zawodnika z innymi są na jego stronie, pod "
            "liczbą w kolumnie „rywale z klubu”.";
    games += "</p>\n";
    games += sharedNote;
    std::vector<ClubFile> files;
    if (!pages.paged) {
        AppendCrossTable(games, groups, texts, pairs, met);
    } else if (pairs.empty()) {
        games += "<p class=\"empty\">Brak partii między zawodnikami klubu.</p>\n";
    }
    const std::vector<MemberPage> memberPages = MemberPages(members, texts, pages, dates);
    for (std::size_t i = 0; i < memberPages.size(); ++i) {
        std::string body = intro + MemberPagesMenu(memberPages, i) + memberPages[i].table;
        if (i == 0) body += games;
        files.push_back({memberPages[i].file, StandalonePage("Rachowniki - klub", body)});
    }
    if (pages.paged) {
        for (std::size_t first = 0; first < pairs.size();) {
            std::size_t last = first;
            while (last < pairs.size() && pairs[last].member == pairs[first].member) ++last;
            files.push_back({PairPageFile(pairs[first].member),
                             PairPage(groups, texts, pairs[first].member,
                                      std::span(pairs).subspan(first, last - first), sharedNote)});
            first = last;
        }
    }
    return files;
}

std::string ClubPage(const std::vector<const Player_*>& members, const RegionalDates& dates,
                     const std::vector<const Player_*>& unlinked,
                     const std::vector<const Player_*>& withSection) {
    return ClubPages(members, dates, unlinked, withSection).front().text;
}

namespace {

// Whether the site of directory has the page (a suffix of its root): a regular file, not through
// a link.
bool HasPage(const std::filesystem::path& startDirectory, const std::string& directory,
             std::string_view page) {
    try {
        const SiteWriter site(startDirectory, directory);
        std::error_code ec;
        return std::filesystem::symlink_status(site.root() / page, ec).type() ==
               std::filesystem::file_type::regular;
    } catch (const FileError&) {
        return false;  // a directory no site can have
    }
}

// The numbered pages in klub/ (members' and pairs') that a generation of a larger club left and
// this one did not write.
std::vector<std::string> StalePages(const SiteWriter& writer,
                                    const std::vector<ClubFile>& written) {
    std::unordered_set<std::string> kept;
    for (const ClubFile& file : written) kept.insert(file.name);
    const auto numbered = [](std::string_view name) {
        for (const std::string_view prefix : {"pary-", "zawodnicy-"}) {
            if (!name.starts_with(prefix) || !name.ends_with(".html")) continue;
            const std::string_view number =
                name.substr(prefix.size(), name.size() - prefix.size() - 5);
            return !number.empty() && std::all_of(number.begin(), number.end(),
                                                  [](char c) { return c >= '0' && c <= '9'; });
        }
        return false;
    };
    std::vector<std::string> stale;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(writer.root(), ec)) {
        const std::string name = entry.path().filename().string();
        if (numbered(name) && !kept.contains(name)) stale.push_back(name);
    }
    return stale;
}

}  // namespace

void GenerateClubPage(const std::filesystem::path& startDirectory,
                      const std::vector<const Player_*>& members, const RegionalDates& dates,
                      const std::vector<const Player_*>& unlinked) {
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
    // without a link, which would lead nowhere; so is the link to a section not generated.
    std::vector<const Player_*> plain = unlinked;
    std::vector<const Player_*> withSection;
    for (const Player_* member : members) {
        if (!HasPage(startDirectory, member->directory, "index.html"))
            plain.push_back(member);
        else if (HasPage(startDirectory, member->directory, "extras/index.html"))
            withSection.push_back(member);
    }
    const std::vector<ClubFile> files = ClubPages(members, dates, plain, withSection);
    const SiteWriter writer(startDirectory, "klub");
    writer.CreateDirectory("");
    writer.WritePage("style.css", ExtrasStyleSheet());
    writer.WritePage("skrypt.js", ExtrasScript());
    for (const ClubFile& file : files) writer.WritePage(file.name, file.text);
    const std::vector<std::string> stale = StalePages(writer, files);
    writer.RemovePages("", std::vector<std::string_view>(stale.begin(), stale.end()));
}

std::vector<std::string> ClubPageNames() { return {"style.css", "skrypt.js", "index.html"}; }

}  // namespace rach::site
