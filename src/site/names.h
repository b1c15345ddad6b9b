#pragma once
// Ordering of opponents by surname and the ASCII file names of their pages.

#include <cstddef>
#include <cstdint>
#include <list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.h"
#include "site/game_ref.h"

namespace rach::site {

// One opponent of the player with the games against them, in the order they were met.
struct GPlayer_ {
    std::string name;  // byte for byte the opponent of the games
    std::vector<GameRef> games;
};

// The opponents of the player in the order they were first met, each with their games in
// record order; names are told apart byte for byte.
std::list<GPlayer_> GatherByOpponent(const Player_& player);

// The same without a copy of a name or a list of its own for each opponent, as the pages of a
// large site need it: opponent i is names[i] (a view of the games' text) with its games in
// GamesOf(i).
struct Opponents {
    std::vector<std::string_view> names;
    std::vector<std::size_t> firstGame;  // one more than names: where each opponent's games begin
    std::vector<GameRef> games;
    std::vector<std::uint32_t> tourPlaces;  // of each game's tour in the player's, as games
    std::span<const GameRef> GamesOf(std::size_t i) const {
        return {games.data() + firstGame[i], firstGame[i + 1] - firstGame[i]};
    }
    std::span<const std::uint32_t> TourPlacesOf(std::size_t i) const {
        return {tourPlaces.data() + firstGame[i], firstGame[i + 1] - firstGame[i]};
    }
};
Opponents GatherOpponents(const Player_& player);

// Single-precision collation weight of one Windows-1250 byte.
float CharWeight(unsigned char byte);

// The comparison key of a name: its second word, a blank, its first word. A missing word is
// empty; a third or later word is ignored.
std::string NameKey(std::string_view name);

// A byte string whose plain byte order is the order of CompareNames: each byte of the name key
// replaced by the rank of its weight. Built once per name so sorting never rebuilds keys.
std::string CollationKey(std::string_view name);

// -1, 0 or 1 as a sorts before, alike or after b.
int CompareNames(std::string_view a, std::string_view b);

// Orders the opponents as an insertion sort over their present order does with CompareNames,
// ties included: a name alike to the front record of the growing list goes right after it,
// otherwise before the alike names already placed. Records are relinked, never copied.
void SortOpponents(std::list<GPlayer_>& opponents);
// The order SortOpponents gives opponents of these names, as their indices.
std::vector<std::size_t> SortedOrder(const std::vector<std::string_view>& names);

// The eighteen Polish letters replaced by their plain letters.
std::string Transliterate(std::string_view text);

// The file name of an opponent's page in "players": the first two words of the transliterated
// name, joined, with ".html". Bytes unsafe in a file name or URL become "_", a name without
// words gives "_.html", and a name that would give the index's "index.html" gets "index_.html".
// A Windows device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9, any case) gets "_" after it too
// ("Con_.html", "nul_.Kowalski.html"), on every system, so a site copied to Windows keeps every
// page.
std::string OpponentFileName(std::string_view name);

// The page names of the opponents, in their order (the index's): each gets its
// OpponentFileName unless an earlier one took that stem already, ignoring ASCII case; then the
// stem followed by "_2", "_3", ..., the first not yet taken. Names that do not clash keep their
// OpponentFileName, so every opponent has a page of their own on every file system.
std::vector<std::string> OpponentFileNames(const std::list<GPlayer_>& opponents);
std::vector<std::string> OpponentFileNames(const std::vector<std::string_view>& names);
// The same from each name's OpponentFileName, made beforehand, in the index's order.
std::vector<std::string> UniqueFileNames(std::vector<std::string> fileNames);

}  // namespace rach::site
