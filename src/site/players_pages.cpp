// The opponent index and one page per opponent with the running head-to-head tally.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/worker_pool.h"
#include "model/walkover.h"
#include "platform/file_io.h"
#include "site/generators.h"
#include "site/html.h"
#include "site/names.h"
#include "site/tally_text.h"

namespace rach::site {

namespace {

constexpr std::string_view kFolder = "players";

// The opponent pages are most of a site's bytes: they are built with CR LF line ends in place,
// rows from fixed pieces, instead of being converted after.

// Made once: every opponent page starts its table with it.
const std::string& HeaderRow() {
    static const std::string row = CrLfText(PageText(
        "<tr><td bgcolor=\"D0E090\" width=\"5%\" align=\"center\">nr</td>"
        "<td bgcolor=\"D0E090\" width=\"25%\" align=\"center\">turniej</td>"
        "<td bgcolor=\"D0E090\" width=\"15%\" align=\"center\">data</td>"
        "<td bgcolor=\"D0E090\" width=\"15%\" align=\"center\">ówczesne rankingi</td>"
        "<td bgcolor=\"D0E090\" width=\"15%\" align=\"center\">wynik</td>"
        "<td bgcolor=\"D0E090\" width=\"10%\" align=\"center\">stan rywalizacji</td>"
        "<td bgcolor=\"D0E090\" width=\"15%\" align=\"center\">suma małych punktów</td></tr>\n"));
    return row;
}

constexpr char kCell[] = "<td bgcolor=\"DDEE99\" align=\"center\">";

// A piece of constant text at out; returns its end.
template <std::size_t kSize>
char* Put(char* out, const char (&text)[kSize]) {
    std::memcpy(out, text, kSize - 1);
    return out + kSize - 1;
}

char* PutInt(char* out, std::int64_t value) { return std::to_chars(out, out + 20, value).ptr; }

// What every row of a tournament holds between its number and the opponent's rating: the
// name, date and rank cells, with CR LF line ends. Made once per tournament, read by every
// page's thread.
std::string TourCells(const Tour_& tour, const RegionalDates& dates) {
    std::string cells = "</td>";
    cells += kCell;
    AppendHtmlText(cells, tour.name);
    cells += "</td>";
    cells += kCell;
    cells += dates.ShortDate(tour.date);
    cells += "</td>";
    cells += kCell;
    char number[24];
    cells.append(number, PutInt(number, tour.rank));
    cells += '-';
    return CrLfText(cells);
}

class OpponentTable {
public:
    OpponentTable(std::string& out, const std::vector<std::string>& tourCells)
        : out_(out), tourCells_(tourCells) {}

    // The game's row; tourPlace is its tour's place in the player's.
    void AddRow(const GameRef& ref, std::uint32_t tourPlace) {
        const Game_& game = *ref.game;
        const bool walkover = IsWalkover(game);
        ++rowNumber_;
        if (!walkover) Count(game);
        // Fixed pieces and at most nine numbers: the room of one row without its tour cells.
        char row[512];
        char* p = Put(Put(row, "<tr>"), kCell);
        p = PutInt(p, rowNumber_);
        out_.append(row, p);
        out_ += tourCells_[tourPlace];
        p = PutInt(row, game.opponentRank);
        if (walkover) {
            // The row stays open as written: no "</tr>" and no line end.
            p = Put(p, "</td><td bgcolor=\"DDEE99\" align=\"center\" colspan=\"3\">WALKOWER ");
            p = PutInt(p, game.score);
            *p++ = ':';
            p = PutInt(p, game.opponentScore);
            p = Put(p, "</td>");
            out_.append(row, p);
            return;
        }
        p = Put(Put(p, "</td>"), kCell);
        p = PutInt(p, game.score);
        *p++ = ':';
        p = PutInt(p, game.opponentScore);
        p = Put(Put(p, "</td>"), kCell);
        p = HalfPointsTextAt(p, halfPoints_);
        *p++ = ':';
        p = HalfPointsTextAt(p, opponentHalfPoints_);
        p = Put(Put(p, "</td>"), kCell);
        p = PutInt(p, smallPoints_);
        *p++ = ':';
        p = PutInt(p, opponentSmallPoints_);
        p = Put(p, "</td></tr>\r\n");
        out_.append(row, p);
    }

private:
    void Count(const Game_& game) {
        switch (OutcomeOf(game)) {
            case Outcome::win: halfPoints_ += 2; break;
            case Outcome::loss: opponentHalfPoints_ += 2; break;
            case Outcome::draw:
                ++halfPoints_;
                ++opponentHalfPoints_;
                break;
        }
        smallPoints_ += game.score;
        opponentSmallPoints_ += game.opponentScore;
    }

    std::string& out_;
    const std::vector<std::string>& tourCells_;
    std::int64_t rowNumber_ = 0;
    // 64 bits: no sum of 32-bit scores can overflow.
    std::int64_t halfPoints_ = 0;
    std::int64_t opponentHalfPoints_ = 0;
    std::int64_t smallPoints_ = 0;
    std::int64_t opponentSmallPoints_ = 0;
};

// What every opponent page of one player shares, with CR LF line ends.
struct OpponentPageParts {
    std::string begin;  // up to the heading's opponent name
    std::string end;    // after the table
};

// Built into page, whose memory serves every opponent in turn.
void OpponentPage(const OpponentPageParts& parts, const Opponents& opponents, std::size_t opponent,
                  const std::vector<std::string>& tourCells, std::string& page) {
    const std::string_view name = opponents.names[opponent];
    const std::span<const GameRef> games = opponents.GamesOf(opponent);
    page.clear();
    page.reserve(parts.begin.size() + 1024 + games.size() * 512);
    page += parts.begin;
    if (name.find('\n') == std::string::npos)
        AppendHtmlText(page, name);
    else
        page += CrLfText(HtmlText(name));
    page += "</h2><table border=\"1\" width=\"99%\">\r\n";
    page += HeaderRow();
    OpponentTable table(page, tourCells);
    const std::span<const std::uint32_t> places = opponents.TourPlacesOf(opponent);
    for (std::size_t g = 0; g < games.size(); ++g) table.AddRow(games[g], places[g]);
    page += "</table>\r\n";
    page += parts.end;
}

// What a row takes from its tournament (name, date, rank), digested once per tournament before
// the pages are done, by the tour's place; read by every thread.
std::vector<std::int64_t> TourDigests(const Player_& player) {
    std::vector<std::int64_t> digests;
    digests.reserve(player.tours.size());
    for (const Tour_& tour : player.tours) {
        const PageDigest::Value value =
            PageDigest().Add(tour.name).Add(tour.date).Add(std::int64_t{tour.rank}).Finish();
        digests.push_back(static_cast<std::int64_t>(value.high ^ value.low));
    }
    return digests;
}

// All that an opponent's page is built from besides what every page of the site shares: the
// opponent and, in order, each game with its tournament.
PageDigest::Value OpponentPageInputs(PageDigest site, const Opponents& opponents,
                                     std::size_t opponent,
                                     const std::vector<std::int64_t>& tourDigests) {
    site.Add(opponents.names[opponent]);
    const std::span<const std::uint32_t> tours = opponents.TourPlacesOf(opponent);
    std::size_t g = 0;
    for (const GameRef& ref : opponents.GamesOf(opponent)) {
        const Game_& game = *ref.game;
        site.Add(tourDigests[tours[g++]]);
        site.Add((std::int64_t{game.round} << 32) | static_cast<std::uint32_t>(game.opponentRank));
        site.Add((std::int64_t{game.score} << 32) | static_cast<std::uint32_t>(game.opponentScore));
    }
    return site.Finish();
}

}  // namespace

void AddPlayersPageNames(const Player_& player, std::vector<std::string>& names) {
    const Opponents opponents = GatherOpponents(player);
    std::vector<std::string_view> inOrder;
    for (const std::size_t i : SortedOrder(opponents.names)) inOrder.push_back(opponents.names[i]);
    names.emplace_back("players/index.html");
    for (const std::string& name : OpponentFileNames(inOrder)) names.push_back("players/" + name);
}

void GeneratePlayersPages(const SiteWriter& writer, const Player_& player,
                          const RegionalDates& dates, WorkerPool* given,
                          const std::atomic<bool>* stop) {
    std::optional<WorkerPool> alone;
    WorkerPool& workers = given != nullptr ? *given : alone.emplace(1);
    const Opponents opponents = GatherOpponents(player);
    const std::size_t count = opponents.names.size();
    writer.CreateDirectory(kFolder);

    // The player's name and how dates are written are on every opponent's page.
    PageDigest site;
    site.Add(std::string_view("players")).Add(player.name);
    site.Add(dates.localeName()).Add(dates.shortPattern());
    const std::vector<std::int64_t> tourDigests = TourDigests(player);
    // Runs of 32 opponents: shorter ones cost more to hand out, longer ones leave threads idle
    // at the end.
    constexpr std::size_t kRun = 32;

    // Each opponent's inputs, plain file name and, by the inputs alone, the page the last
    // generation left that needs no building; then each tournament's cells. Meanwhile this
    // thread orders the opponents.
    std::vector<PageDigest::Value> inputs(count);
    std::vector<std::string> plainNames(count);
    std::vector<std::optional<SiteWriter::UnchangedPage>> unchanged(count);
    std::vector<const Tour_*> tours;
    tours.reserve(player.tours.size());
    for (const Tour_& tour : player.tours) tours.push_back(&tour);
    std::vector<std::string> tourCells(tours.size());
    const WorkerPool::Work findUnchanged = [&](std::size_t, std::size_t i) {
        if (i >= count) {
            tourCells[i - count] = TourCells(*tours[i - count], dates);
            return;
        }
        inputs[i] = OpponentPageInputs(site, opponents, i, tourDigests);
        plainNames[i] = OpponentFileName(opponents.names[i]);
        unchanged[i] = writer.FindUnchanged(kFolder, inputs[i]);
    };
    workers.Start(count + tourCells.size(), kRun, findUnchanged, stop);
    const std::vector<std::size_t> inOrder = SortedOrder(opponents.names);
    const OpponentPageParts parts{
        .begin = CrLfText(ContentPageBegin(player.name) + "<h2>" + HtmlText(player.name) + " - "),
        .end = CrLfText(kContentPageEnd)};
    workers.Finish();
    std::vector<std::string> listed;
    listed.reserve(count);
    for (const std::size_t i : inOrder) listed.push_back(std::move(plainNames[i]));
    const std::vector<std::string> fileNames = UniqueFileNames(std::move(listed));
    const std::size_t firstSlot = writer.ReserveStateSlots(count);

    // What each worker reuses from page to page.
    struct Share {
        std::string page;
        std::string suffix;
    };
    std::vector<Share> shares(workers.size());

    // Which pages are kept as they are, and how many are to be written.
    std::vector<bool> keep(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto& found = unchanged[inOrder[i]];
        keep[i] = found && found->suffix.substr(kFolder.size() + 1) == fileNames[i];
    }

    // Item 0 is the index, then the opponents in its order: the pages in the order they are
    // listed, so a failure is told as a generation one page after another tells it. Built
    // into page; false for a page kept as it is.
    const auto build = [&](std::size_t item, Share& share) {
        if (item == 0) {
            std::string links;
            for (std::size_t i = 0; i < count; ++i) {
                links += "<a href=\"";
                links += fileNames[i];
                links += "\" target=\"right\">";
                AppendHtmlText(links, opponents.names[inOrder[i]]);
                links += "</a><br>\n";
            }
            share.page = CrLfText(MenuPage(player.name, links));
            return true;
        }
        if (keep[item - 1]) return false;
        const std::size_t opponent = inOrder[item - 1];
        OpponentPage(parts, opponents, opponent, tourCells, share.page);
        return true;
    };
    const auto put = [&](std::size_t item, std::string_view bytes, std::string& suffix) {
        if (item == 0) {
            writer.WriteCrLfPage("players/index.html", bytes);
            return;
        }
        const std::size_t i = item - 1;
        const std::size_t opponent = inOrder[i];
        const StateRecord record{inputs[opponent], firstSlot + i};
        if (keep[i]) {
            writer.KeepFound(*unchanged[opponent], record);
            return;
        }
        suffix = kFolder;
        suffix += '/';
        suffix += fileNames[i];
        writer.WriteCrLfPage(suffix, bytes, &record);
    };

    // Each worker builds a page and writes it itself: no page's bytes are handed to another
    // thread, and the writes go out from as many threads as the workers.
    const WorkerPool::Work writePages = [&](std::size_t worker, std::size_t item) {
        Share& share = shares[worker];
        put(item, build(item, share) ? std::string_view(share.page) : std::string_view(),
            share.suffix);
    };
    workers.Run(count + 1, kRun, writePages, stop);
}

}  // namespace rach::site
