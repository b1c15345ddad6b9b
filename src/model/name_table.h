#pragma once
// The shared texts of one load: a file names a few thousand opponents in a million games,
// and each game finds its opponent's text here (an open-addressing table of the texts, found by
// a hash of their bytes) rather than in a node-based map.

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "base/shared_text.h"

namespace rach {

class NameTable {
public:
    NameTable() : slots_(kFirstSlots) {}
    NameTable(const NameTable&) = delete;
    NameTable& operator=(const NameTable&) = delete;
    ~NameTable() {
        for (Slot& slot : slots_)
            if (slot.used) slot.text.ReleaseAhead(slot.credit);
    }

    // A copy of the shared text of name, made on its first use. The copies' holders are counted
    // a run at a time: a count changed once per copy would cost more than finding the name.
    SharedText Intern(std::string_view name) {
        const std::uint64_t hash = Hash(name);
        for (std::size_t at = hash & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
            Slot& slot = slots_[at];
            if (!slot.used) {
                if ((used_ + 1) * 2 > slots_.size()) {
                    Grow();
                    return Intern(name);
                }
                slot.text = SharedText(name);
                slot.bytes = slot.text.data();
                slot.size = name.size();
                slot.hash = hash;
                slot.used = true;
                ++used_;
                return Copy(slot);
            }
            if (slot.hash == hash && slot.size == name.size() &&
                std::memcmp(slot.bytes, name.data(), name.size()) == 0)
                return Copy(slot);
        }
    }

private:
    static constexpr std::size_t kFirstSlots = 1024;  // a power of two
    static constexpr std::uint32_t kCreditRun = 1024;

    // The text's bytes and size beside its hash: a name is compared without reading its text's
    // block first.
    struct Slot {
        std::uint64_t hash = 0;
        const char* bytes = nullptr;
        std::size_t size = 0;
        std::uint32_t credit = 0;  // copies counted ahead and not yet made
        bool used = false;
        SharedText text;
    };

    static SharedText Copy(Slot& slot) {
        if (slot.credit == 0) {
            slot.text.HoldAhead(kCreditRun);
            slot.credit = kCreditRun;
        }
        --slot.credit;
        return slot.text.CopyHeldAhead();
    }

    // Eight bytes at a time, mixed by multiplication: names are short, and a few collisions
    // cost less than a slower hash.
    static std::uint64_t Hash(std::string_view text) {
        std::uint64_t hash = 0x9E3779B97F4A7C15u ^ text.size();
        std::size_t at = 0;
        for (; at + 8 <= text.size(); at += 8) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + at, 8);
            hash = (hash ^ word) * 0xFF51AFD7ED558CCDu;
            hash ^= hash >> 32;
        }
        std::uint64_t tail = 0;
        std::memcpy(&tail, text.data() + at, text.size() - at);
        hash = (hash ^ tail) * 0xC4CEB9FE1A85EC53u;
        return hash ^ (hash >> 29);
    }

    void Grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (Slot& slot : old) {
            if (!slot.used) continue;
            std::size_t at = slot.hash & (slots_.size() - 1);
            while (slots_[at].used) at = (at + 1) & (slots_.size() - 1);
            slots_[at] = std::move(slot);
            slot.used = false;  // its credit moved with it
        }
    }

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

}  // namespace rach
