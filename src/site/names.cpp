#include "site/names.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <unordered_map>
#include <unordered_set>
#include <utility>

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

bool IsUnsafeInFileName(unsigned char c) {
    if (c <= 0x20 || c >= 0x7F) return true;
    switch (c) {
        case '/':
        case '\\':
        case ':':
        case '*':
        case '?':
        case '"':
        case '<':
        case '>':
        case '|':
        case '#':
        case '%':
        case '&': return true;
        default: return false;
    }
}

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9 name devices on Windows, in any case and before any
// extension ("con.x" too), so a page of that name could not be written there.
bool IsWindowsDeviceName(std::string_view stem) {
    std::string upper(stem.substr(0, stem.find('.')));
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") return true;
    return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
           upper[3] >= '1' && upper[3] <= '9';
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

void SortOpponents(std::list<GPlayer_>& opponents) {
    struct Entry {
        std::string key;
        std::list<GPlayer_>::iterator record;
        bool metBeforeAnySmaller;  // no name sorting before it came earlier
    };
    std::vector<Entry> entries;
    entries.reserve(opponents.size());
    std::size_t smallest = 0;  // index of the first smallest key met so far
    for (auto it = opponents.begin(); it != opponents.end(); ++it) {
        const std::size_t index = entries.size();
        entries.push_back({CollationKey(it->name), it, false});
        Entry& entry = entries.back();
        entry.metBeforeAnySmaller = index == 0 || !(entries[smallest].key < entry.key);
        if (index > 0 && entry.key < entries[smallest].key) smallest = index;
    }

    std::vector<std::size_t> order(entries.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t x, std::size_t y) { return entries[x].key < entries[y].key; });

    // Within a run of alike names (in meeting order): while the run's first name heads the
    // list, each later one lands right after it; once a smaller name heads the list, each new
    // one lands before the whole run.
    std::list<GPlayer_> sorted;
    for (std::size_t begin = 0; begin < order.size();) {
        std::size_t end = begin + 1;
        while (end < order.size() && entries[order[end]].key == entries[order[begin]].key) ++end;
        std::size_t front = begin;
        while (front < end && entries[order[front]].metBeforeAnySmaller) ++front;
        for (std::size_t i = end; i > front; --i)
            sorted.splice(sorted.end(), opponents, entries[order[i - 1]].record);
        if (front > begin) {
            sorted.splice(sorted.end(), opponents, entries[order[begin]].record);
            for (std::size_t i = front; i > begin + 1; --i)
                sorted.splice(sorted.end(), opponents, entries[order[i - 1]].record);
        }
        begin = end;
    }
    opponents.swap(sorted);
}

std::string Transliterate(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        switch (static_cast<unsigned char>(c)) {
            case 0xA5: c = 'A'; break;
            case 0xC6: c = 'C'; break;
            case 0xCA: c = 'E'; break;
            case 0xA3: c = 'L'; break;
            case 0xD1: c = 'N'; break;
            case 0xD3: c = 'O'; break;
            case 0x8C: c = 'S'; break;
            case 0x8F: c = 'Z'; break;
            case 0xAF: c = 'Z'; break;
            case 0xB9: c = 'a'; break;
            case 0xE6: c = 'c'; break;
            case 0xEA: c = 'e'; break;
            case 0xB3: c = 'l'; break;
            case 0xF1: c = 'n'; break;
            case 0xF3: c = 'o'; break;
            case 0x9C: c = 's'; break;
            case 0x9F: c = 'z'; break;
            case 0xBF: c = 'z'; break;
            default: break;
        }
    }
    return out;
}

std::string OpponentFileName(std::string_view name) {
    const std::string plain = Transliterate(name);
    const auto [first, second] = FirstTwoWords(plain);
    // Each word keeps at most 99 bytes, so the name stays well within file-name limits.
    constexpr std::size_t kWordLimit = 99;
    std::string file;
    file += first.substr(0, kWordLimit);
    file += second.substr(0, kWordLimit);
    for (char& c : file)
        if (IsUnsafeInFileName(static_cast<unsigned char>(c))) c = '_';
    if (file.empty()) file = "_";
    // The opponent index is players/index.html; no opponent's page may take its place, not
    // even on a file system that ignores case.
    if (file.size() == 5) {
        std::string lower = file;
        for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        if (lower == "index") file += '_';
    }
    if (IsWindowsDeviceName(file)) file.insert(std::min(file.find('.'), file.size()), "_");
    return file + ".html";
}

std::list<GPlayer_> GatherByOpponent(const Player_& player) {
    std::list<GPlayer_> opponents;
    std::unordered_map<std::string_view, GPlayer_*> byName;
    for (const Tour_& tour : player.tours) {
        for (const Game_& game : tour.games) {
            auto found = byName.find(game.opponent);
            if (found == byName.end()) {
                opponents.push_back(GPlayer_{game.opponent, {}});
                found = byName.emplace(opponents.back().name, &opponents.back()).first;
            }
            found->second->games.push_back(GameRef{&game, &tour});
        }
    }
    return opponents;
}

std::vector<std::string> OpponentFileNames(const std::list<GPlayer_>& opponents) {
    constexpr std::string_view kSuffix = ".html";
    const auto folded = [](std::string text) {
        for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        return text;
    };
    std::unordered_set<std::string> taken;  // stems, ASCII case folded
    std::vector<std::string> names;
    names.reserve(opponents.size());
    for (const GPlayer_& opponent : opponents) {
        std::string stem = OpponentFileName(opponent.name);
        stem.resize(stem.size() - kSuffix.size());
        std::string chosen = stem;
        for (int n = 2; !taken.insert(folded(chosen)).second; ++n)
            chosen = stem + "_" + std::to_string(n);
        names.push_back(chosen + std::string(kSuffix));
    }
    return names;
}

}  // namespace rach::site
