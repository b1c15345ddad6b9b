#include "site/names.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string_view>
#include <utility>

#include "base/open_table.h"
#include "platform/path_text.h"

namespace rach::site {

namespace {

bool IsWordSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The first two words of a name; a missing word stays empty.
std::pair<std::string_view, std::string_view> FirstTwoWords(std::string_view name) {
    std::string_view words[2];
    std::size_t i = 0;
    for (std::string_view& word : words) {
        while (i < name.size() && IsWordSpace(static_cast<unsigned char>(name[i]))) ++i;
        const std::size_t begin = i;
        while (i < name.size() && !IsWordSpace(static_cast<unsigned char>(name[i]))) ++i;
        word = name.substr(begin, i - begin);
    }
    return {words[0], words[1]};
}

// Rank of each byte's weight among all distinct weights, from 1 up: equal weights, equal ranks.
std::array<char, 256> MakeWeightRanks() {
    std::array<float, 256> weights{};
    for (int b = 0; b < 256; ++b)
        weights[static_cast<std::size_t>(b)] = CharWeight(static_cast<unsigned char>(b));
    std::array<float, 256> distinct = weights;
    std::sort(distinct.begin(), distinct.end());
    const auto end = std::unique(distinct.begin(), distinct.end());
    std::array<char, 256> ranks{};
    for (std::size_t b = 0; b < 256; ++b)
        ranks[b] = static_cast<char>(
            1 + (std::lower_bound(distinct.begin(), end, weights[b]) - distinct.begin()));
    return ranks;
}

const std::array<char, 256>& WeightRanks() {
    static const std::array<char, 256> ranks = MakeWeightRanks();
    return ranks;
}

// What Windows refuses, and besides what a link to the page would have to escape.
bool IsUnsafeInFileName(unsigned char c) {
    if (IsWindowsReservedCharacter(c) || c <= 0x20 || c >= 0x7F) return true;
    switch (c) {
        case '/':
        case '\\':
        case '#':
        case '%':
        case '&': return true;
        default: return false;
    }
}

}  // namespace

float CharWeight(unsigned char byte) {
    if (byte == 0x20) return 32.0f;
    if (byte >= 'a' && byte <= 'z') return static_cast<float>(byte);
    if (byte >= 'A' && byte <= 'Z') return static_cast<float>(byte + 32);
    switch (byte) {
        case 0xA5:
        case 0xB9: return 97.5f;  // Ą ą
        case 0xC6:
        case 0xE6: return 99.5f;  // Ć ć
        case 0xCA:
        case 0xEA: return 101.5f;  // Ę ę
        case 0xA3:
        case 0xB3: return 108.5f;  // Ł ł
        case 0xD1:
        case 0xF1: return 110.5f;  // Ń ń
        case 0xD3:
        case 0xF3: return 111.5f;  // Ó ó
        case 0x8C:
        case 0x9C: return 115.5f;  // Ś ś
        case 0x8F:
        case 0x9F: return 122.3f;  // Ź ź
        case 0xAF:
        case 0xBF: return 122.7f;  // Ż ż
        default: return 123.0f;
    }
}

std::string NameKey(std::string_view name) {
    const auto [first, second] = FirstTwoWords(name);
    std::string key;
    key.reserve(first.size() + second.size() + 1);
    key += second;
    key += ' ';
    key += first;
    return key;
}

std::string CollationKey(std::string_view name) {
    std::string key = NameKey(name);
    const auto& ranks = WeightRanks();
    for (char& c : key) c = ranks[static_cast<unsigned char>(c)];
    return key;
}

int CompareNames(std::string_view a, std::string_view b) {
    const std::string keyA = NameKey(a);
    const std::string keyB = NameKey(b);
    const std::size_t n = std::min(keyA.size(), keyB.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (keyA[i] == keyB[i]) continue;
        const float weightA = CharWeight(static_cast<unsigned char>(keyA[i]));
        const float weightB = CharWeight(static_cast<unsigned char>(keyB[i]));
        if (weightA > weightB) return 1;
        if (weightA < weightB) return -1;
    }
    if (keyA.size() < keyB.size()) return -1;
    return keyA.size() > keyB.size() ? 1 : 0;
}

namespace {

std::vector<std::size_t> SortedOrderOfKeys(const std::vector<std::string>& keys) {
    // Each key's first eight bytes as a number that orders as they do (a rank is never 0, so a
    // shorter key's padding sorts it first): most comparisons end there.
    std::vector<std::uint64_t> head;
    head.reserve(keys.size());
    for (const std::string& key : keys) {
        std::uint64_t value = 0;
        for (std::size_t k = 0; k < 8; ++k)
            value = (value << 8) | (k < key.size() ? static_cast<unsigned char>(key[k]) : 0u);
        head.push_back(value);
    }
    const auto key = [&](std::size_t i) -> const std::string& { return keys[i]; };
    const auto less = [&](std::size_t x, std::size_t y) {
        if (head[x] != head[y]) return head[x] < head[y];
        return key(x) < key(y);
    };
    const auto same = [&](std::size_t x, std::size_t y) {
        return head[x] == head[y] && key(x) == key(y);
    };

    std::vector<bool> metBeforeAnySmaller(keys.size());  // no name sorting before it came earlier
    std::size_t smallest = 0;                            // the first smallest key met so far
    for (std::size_t index = 0; index < keys.size(); ++index) {
        metBeforeAnySmaller[index] = index == 0 || !less(smallest, index);
        if (index > 0 && less(index, smallest)) smallest = index;
    }

    std::vector<std::size_t> order(keys.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), less);

    // Within a run of alike names (in meeting order): while the run's first name heads the
    // list, each later one lands right after it; once a smaller name heads the list, each new
    // one lands before the whole run.
    std::vector<std::size_t> sorted;
    sorted.reserve(keys.size());
    for (std::size_t begin = 0; begin < order.size();) {
        std::size_t end = begin + 1;
        while (end < order.size() && same(order[end], order[begin])) ++end;
        std::size_t front = begin;
        while (front < end && metBeforeAnySmaller[order[front]]) ++front;
        for (std::size_t i = end; i > front; --i) sorted.push_back(order[i - 1]);
        if (front > begin) {
            sorted.push_back(order[begin]);
            for (std::size_t i = front; i > begin + 1; --i) sorted.push_back(order[i - 1]);
        }
        begin = end;
    }
    return sorted;
}

}  // namespace

std::vector<std::size_t> SortedOrder(const std::vector<std::string_view>& names) {
    std::vector<std::string> keys;
    keys.reserve(names.size());
    for (const std::string_view name : names) keys.push_back(CollationKey(name));
    return SortedOrderOfKeys(keys);
}

void SortOpponents(std::list<GPlayer_>& opponents) {
    std::vector<std::string_view> names;
    std::vector<std::list<GPlayer_>::iterator> records;
    names.reserve(opponents.size());
    records.reserve(opponents.size());
    for (auto it = opponents.begin(); it != opponents.end(); ++it) {
        names.push_back(it->name);
        records.push_back(it);
    }
    std::list<GPlayer_> sorted;
    for (const std::size_t i : SortedOrder(names))
        sorted.splice(sorted.end(), opponents, records[i]);
    opponents.swap(sorted);
}

namespace {

char TransliteratedLetter(char c) {
    switch (static_cast<unsigned char>(c)) {
        case 0xA5: return 'A';
        case 0xC6: return 'C';
        case 0xCA: return 'E';
        case 0xA3: return 'L';
        case 0xD1: return 'N';
        case 0xD3: return 'O';
        case 0x8C: return 'S';
        case 0x8F: return 'Z';
        case 0xAF: return 'Z';
        case 0xB9: return 'a';
        case 0xE6: return 'c';
        case 0xEA: return 'e';
        case 0xB3: return 'l';
        case 0xF1: return 'n';
        case 0xF3: return 'o';
        case 0x9C: return 's';
        case 0x9F: return 'z';
        case 0xBF: return 'z';
        default: return c;
    }
}

}  // namespace

std::string Transliterate(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = TransliteratedLetter(c);
    return out;
}

namespace {

// OpponentFileName without ".html".
std::string FileStem(std::string_view name) {
    // Transliteration turns letters into letters, so the words are those of the name as it is.
    const auto [first, second] = FirstTwoWords(name);
    // Each word keeps at most 99 bytes, so the name stays well within file-name limits.
    constexpr std::size_t kWordLimit = 99;
    std::string file;
    file.reserve(std::min(first.size(), kWordLimit) + std::min(second.size(), kWordLimit) + 2);
    for (const std::string_view word : {first, second}) {
        for (const char letter : word.substr(0, kWordLimit)) {
            const char c = TransliteratedLetter(letter);
            file += IsUnsafeInFileName(static_cast<unsigned char>(c)) ? '_' : c;
        }
    }
    if (file.empty()) file = "_";
    // The opponent index is players/index.html; no opponent's page may take its place, not
    // even on a file system that ignores case.
    if (file.size() == 5) {
        std::string lower = file;
        for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        if (lower == "index") file += '_';
    }
    if (IsWindowsDeviceName(file)) file.insert(std::min(file.find('.'), file.size()), "_");
    return file;
}

constexpr std::string_view kPageEnd = ".html";

char FoldAscii(char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); }

// Stems told apart as a file system that ignores ASCII case tells them.
struct FoldedHash {
    std::size_t operator()(std::string_view text) const noexcept {
        std::uint64_t hash = 0xCBF29CE484222325u;
        for (const char c : text)
            hash = (hash ^ static_cast<unsigned char>(FoldAscii(c))) * 0x100000001B3u;
        return static_cast<std::size_t>(hash);
    }
};
struct FoldedEqual {
    bool operator()(std::string_view a, std::string_view b) const noexcept {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
        return true;
    }
};

}  // namespace

std::string OpponentFileName(std::string_view name) { return FileStem(name).append(kPageEnd); }

std::list<GPlayer_> GatherByOpponent(const Player_& player) {
    const Opponents gathered = GatherOpponents(player);
    std::list<GPlayer_> opponents;
    for (std::size_t i = 0; i < gathered.names.size(); ++i) {
        const std::span<const GameRef> games = gathered.GamesOf(i);
        opponents.push_back(GPlayer_{std::string(gathered.names[i]), {games.begin(), games.end()}});
    }
    return opponents;
}

namespace {

// The opponent of each text met, found by the text's address: the games of a loaded database
// that name one opponent share one text, so a name is hashed once, not once a game.
class ByAddress {
public:
    static constexpr std::uint32_t kNone = ~std::uint32_t{0};
    // The opponent of text's address, kNone when it has none yet (then set it).
    std::uint32_t& At(const void* text) {
        Slot& slot = slots_.Place(Hash(text), [text](const Slot& s) { return s.text == text; });
        slot.text = text;
        return slot.opponent;
    }

private:
    struct Slot {
        const void* text = nullptr;
        std::uint32_t opponent = kNone;
    };
    static std::size_t Hash(const void* text) {
        return static_cast<std::size_t>(
            (static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(text)) *
             0x9E3779B97F4A7C15u) >>
            32);
    }
    struct Policy {
        static bool IsFree(const Slot& slot) { return slot.text == nullptr; }
        static std::size_t HashOf(const Slot& slot) { return Hash(slot.text); }
    };
    OpenTable<Slot, Policy> slots_{0, 1024};
};

// The opponent of each name, by its bytes; a name not met yet is added to names.
class ByName {
public:
    explicit ByName(std::vector<std::string_view>& names)
        : names_(names), slots_(0, 1024, Policy{&names}) {}
    std::uint32_t At(std::string_view name) {
        std::uint32_t& slot = slots_.Place(std::hash<std::string_view>()(name),
                                           [&](std::uint32_t s) { return names_[s - 1] == name; });
        if (slot == 0) {
            names_.push_back(name);
            slot = static_cast<std::uint32_t>(names_.size());
        }
        return slot - 1;
    }

private:
    // A slot: a name's place in names plus one; 0 free.
    struct Policy {
        const std::vector<std::string_view>* names;
        static bool IsFree(std::uint32_t slot) { return slot == 0; }
        std::size_t HashOf(std::uint32_t slot) const {
            return std::hash<std::string_view>()((*names)[slot - 1]);
        }
    };
    std::vector<std::string_view>& names_;
    OpenTable<std::uint32_t, Policy> slots_;
};

}  // namespace

Opponents GatherOpponents(const Player_& player) {
    std::vector<const Tour_*> tours;
    std::vector<std::size_t> firstOfTour;  // the place of each tour's first game
    std::size_t count = 0;
    for (const Tour_& tour : player.tours) {
        tours.push_back(&tour);
        firstOfTour.push_back(count);
        count += tour.games.size();
    }
    // Each game and its opponent's text, in record order; then each text's opponent.
    std::vector<std::string_view> textOf(count);
    std::vector<GameRef> inRecordOrder(count);
    for (std::size_t t = 0, k = 0; t < tours.size(); ++t) {
        for (const Game_& game : tours[t]->games) {
            textOf[k] = game.opponent.str();
            inRecordOrder[k++] = GameRef{&game, tours[t]};
        }
    }

    std::vector<std::uint32_t> opponentOf(count);
    Opponents opponents;
    ByAddress byAddress;
    // Equal names in texts of their own (records read in parts, or edited) are one opponent.
    ByName byName(opponents.names);
    for (std::size_t k = 0; k < count; ++k) {
        std::uint32_t& opponent = byAddress.At(textOf[k].data());
        if (opponent == ByAddress::kNone) opponent = byName.At(textOf[k]);
        opponentOf[k] = opponent;
    }
    opponents.firstGame.assign(opponents.names.size() + 1, 0);
    for (const std::uint32_t opponent : opponentOf) ++opponents.firstGame[opponent + 1];
    for (std::size_t i = 1; i < opponents.firstGame.size(); ++i)
        opponents.firstGame[i] += opponents.firstGame[i - 1];
    std::vector<std::size_t> next(opponents.firstGame.begin(), opponents.firstGame.end() - 1);
    opponents.games.resize(count);
    opponents.tourPlaces.resize(count);
    std::uint32_t place = 0;
    for (std::size_t i = 0; i < count; ++i) {
        while (place + 1 < firstOfTour.size() && firstOfTour[place + 1] <= i) ++place;
        const std::size_t at = next[opponentOf[i]]++;
        opponents.games[at] = inRecordOrder[i];
        opponents.tourPlaces[at] = place;
    }
    return opponents;
}

namespace {

// The stems taken so far, told apart as a file system that ignores ASCII case tells them: views
// of names that do not move while the set is used.
class TakenStems {
    static auto Matching(std::string_view stem) {
        return [stem](std::string_view taken) { return FoldedEqual()(taken, stem); };
    }

public:
    explicit TakenStems(std::size_t count) : slots_(count) {}
    // Whether stem is taken; when it is not, it is from now on (its view is kept).
    bool Take(std::string_view stem) {
        std::string_view& slot = slots_.Place(FoldedHash()(stem), Matching(stem));
        if (slot.data() != nullptr) return true;
        slot = stem;
        return false;
    }
    bool Has(std::string_view stem) const {
        return slots_.Find(FoldedHash()(stem), Matching(stem)) != nullptr;
    }

private:
    // A null view: free.
    struct Policy {
        static bool IsFree(std::string_view slot) { return slot.data() == nullptr; }
        static std::size_t HashOf(std::string_view slot) { return FoldedHash()(slot); }
    };
    OpenTable<std::string_view, Policy> slots_;
};

}  // namespace

std::vector<std::string> UniqueFileNames(std::vector<std::string> fileNames) {
    const auto stemOf = [](const std::string& file) {
        return std::string_view(file).substr(0, file.size() - kPageEnd.size());
    };
    TakenStems taken(fileNames.size());
    for (std::string& file : fileNames) {
        if (!taken.Take(stemOf(file))) continue;
        const std::string stem(stemOf(file));
        std::string chosen;
        for (int n = 2; taken.Has(chosen = stem + "_" + std::to_string(n)); ++n) {}
        file = std::move(chosen.append(kPageEnd));
        taken.Take(stemOf(file));
    }
    return fileNames;
}

std::vector<std::string> OpponentFileNames(const std::vector<std::string_view>& names) {
    std::vector<std::string> files;
    files.reserve(names.size());
    for (const std::string_view name : names) files.push_back(OpponentFileName(name));
    return UniqueFileNames(std::move(files));
}

std::vector<std::string> OpponentFileNames(const std::list<GPlayer_>& opponents) {
    std::vector<std::string_view> names;
    names.reserve(opponents.size());
    for (const GPlayer_& opponent : opponents) names.push_back(opponent.name);
    return OpponentFileNames(names);
}

}  // namespace rach::site
