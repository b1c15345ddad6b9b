#pragma once
// The shared texts of one load: a file names a few thousand opponents in a million games,
// and each game finds its opponent's text here (an OpenTable of the texts, found by a hash of
// their bytes) rather than in a node-based map.

#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "base/open_table.h"
#include "base/shared_text.h"

namespace rach {

class NameTable {
public:
    // arena: where the texts of new names are made (nothing: a heap block each); it must outlive
    // the table's use, not its texts.
    explicit NameTable(SharedText::Arena* arena = nullptr)
        : arena_(arena), slots_(0, kFirstSlots, Policy{&entries_}) {}
    NameTable(const NameTable&) = delete;
    NameTable& operator=(const NameTable&) = delete;
    ~NameTable() { ReleaseCredits(); }

    // Forgets every name: the texts handed out stay theirs, the names met from now on get texts
    // of their own.
    void Clear() {
        ReleaseCredits();
        entries_.clear();
        slots_ = OpenTable<Slot, Policy>(0, kFirstSlots, Policy{&entries_});
    }

    // Eight bytes at a time, mixed by multiplication: names are short, and a few collisions
    // cost less than a slower hash. The last eight bytes overlap the ones before rather than
    // being gathered one by one.
    static std::uint64_t Hash(std::string_view text) {
        const char* const data = text.data();
        const std::size_t size = text.size();
        std::uint64_t hash = 0x9E3779B97F4A7C15u ^ size;
        std::uint64_t tail = 0;
        if (size >= 8) {
            for (std::size_t at = 0; at + 8 < size; at += 8) {
                hash = (hash ^ Load8(data + at)) * 0xFF51AFD7ED558CCDu;
                hash ^= hash >> 32;
            }
            tail = Load8(data + size - 8);
        } else if (size >= 4) {
            tail = Load4(data) | std::uint64_t{Load4(data + size - 4)} << 32;
        } else if (size > 0) {
            tail = static_cast<unsigned char>(data[0]) |
                   std::uint64_t{static_cast<unsigned char>(data[size / 2])} << 8 |
                   std::uint64_t{static_cast<unsigned char>(data[size - 1])} << 16;
        }
        hash = (hash ^ tail) * 0xC4CEB9FE1A85EC53u;
        return hash ^ (hash >> 29);
    }

    // A copy of the shared text of name, made on its first use. The copies' holders are counted
    // a run at a time: a count changed once per copy would cost more than finding the name.
    SharedText Intern(std::string_view name) { return Intern(name, Hash(name)); }
    // hash: Hash(name).
    SharedText Intern(std::string_view name, std::uint64_t hash) {
        return Copy(Place(name, hash, [this, name] { return OwnText(name); }));
    }

    // As Intern, with make() giving the text of a name met for the first time (one another table
    // holds, say) instead of a text of its own.
    template <typename Make>
    SharedText Intern(std::string_view name, std::uint64_t hash, Make make) {
        return Copy(Place(name, hash, make));
    }

    // The name's place among the distinct names in the order of their first use, from 0.
    std::size_t IndexOf(std::string_view name) { return IndexOf(name, Hash(name)); }
    std::size_t IndexOf(std::string_view name, std::uint64_t hash) {
        return Place(name, hash, [this, name] { return OwnText(name); }).entry - 1;
    }
    // The name's place (IndexOf), nothing when it is not held.
    std::optional<std::size_t> Find(std::string_view name) const {
        const std::uint64_t hash = Hash(name);
        const std::uint16_t tag = TagOf(hash);
        const Slot* const slot = slots_.Find(static_cast<std::size_t>(hash), [&](const Slot& held) {
            return held.tag == tag && Holds(held, name);
        });
        if (!slot) return std::nullopt;
        return slot->entry - 1;
    }
    // The text of the name at index (IndexOf).
    const SharedText& operator[](std::size_t index) const { return entries_[index]; }
    // How many distinct names it holds.
    std::size_t size() const { return entries_.size(); }

private:
    static constexpr std::size_t kFirstSlots = 1024;  // a power of two
    static constexpr std::uint32_t kCreditRun = 1024;

    // Small, so that the slots and the entries of a few thousand names stay near the core
    // while the records are written: an entry is its text alone, and a name's bytes are
    // compared in the text's block, which holds them beside its count.
    struct Slot {
        std::uint32_t entry = 0;   // 1 + its index in entries_; 0: free
        std::uint16_t tag = 0;     // 16 bits of the hash above those that place it
        std::uint16_t credit = 0;  // copies of the entry's text counted ahead and not yet made
    };
    using Entry = SharedText;
    static_assert(kCreditRun <= 0xFFFF);

    static std::uint16_t TagOf(std::uint64_t hash) {
        return static_cast<std::uint16_t>(hash >> 48);
    }

    SharedText OwnText(std::string_view name) {
        return arena_ ? arena_->Make(name) : SharedText(name);
    }

    // The slot of name, a new entry made by make() when it has none.
    template <typename Make>
    Slot& Place(std::string_view name, std::uint64_t hash, Make make) {
        const std::uint16_t tag = TagOf(hash);
        Slot& slot = slots_.Place(static_cast<std::size_t>(hash), [&](const Slot& held) {
            return held.tag == tag && Holds(held, name);
        });
        if (slot.entry == 0) {
            entries_.push_back(make());
            slot = Slot{static_cast<std::uint32_t>(entries_.size()), tag, 0};
        }
        return slot;
    }

    static std::uint64_t Load8(const char* at) {
        std::uint64_t word;
        std::memcpy(&word, at, sizeof word);
        return word;
    }
    static std::uint32_t Load4(const char* at) {
        std::uint32_t word;
        std::memcpy(&word, at, sizeof word);
        return word;
    }

    bool Holds(const Slot& held, std::string_view name) const {
        const SharedText& text = entries_[held.entry - 1];
        return text.size() == name.size() &&
               std::memcmp(text.data(), name.data(), name.size()) == 0;
    }

    void ReleaseCredits() {
        slots_.ForEachHeld(
            [this](Slot& slot) { entries_[slot.entry - 1].ReleaseAhead(slot.credit); });
    }

    SharedText Copy(Slot& slot) {
        const SharedText& text = entries_[slot.entry - 1];
        if (slot.credit == 0) {
            text.HoldAhead(kCreditRun);
            slot.credit = kCreditRun;
        }
        --slot.credit;
        return text.CopyHeldAhead();
    }

    struct Policy {
        const std::deque<Entry>* entries;
        static bool IsFree(const Slot& slot) { return slot.entry == 0; }
        std::size_t HashOf(const Slot& slot) const {
            return static_cast<std::size_t>(Hash((*entries)[slot.entry - 1].str()));
        }
    };

    SharedText::Arena* arena_;
    std::deque<Entry> entries_;  // before slots_, whose policy points to it
    OpenTable<Slot, Policy> slots_;
};

}  // namespace rach
