#pragma once
// An index in one block of slots, for look-ups by the million among a few thousand values: a
// power of two of slots, probed one after another from the place the hash gives, grown to twice
// the slots before a value would fill more than half of them. Slot{} is a free slot; Policy
// says which slots are free (IsFree) and, to place them again when the table grows, each held
// slot's hash (HashOf). What a slot holds and how a key is compared stay the caller's.

#include <cstddef>
#include <vector>

namespace rach {

template <typename Slot, typename Policy>
class OpenTable {
public:
    // Room for `expected` values before the first growth, and at least `leastSlots` slots
    // (rounded up to a power of two).
    explicit OpenTable(std::size_t expected = 0, std::size_t leastSlots = 16, Policy policy = {})
        : policy_(policy) {
        std::size_t size = 1;
        while (size < leastSlots || size < 2 * expected + 2) size *= 2;
        slots_.resize(size);
    }

    // The slot whose value matches accepts; null when there is none. Never changes the table,
    // so it may be asked from several threads at once.
    template <typename Matches>
    const Slot* Find(std::size_t hash, Matches matches) const {
        for (std::size_t at = hash & Mask();; at = (at + 1) & Mask()) {
            const Slot& slot = slots_[at];
            if (policy_.IsFree(slot)) return nullptr;
            if (matches(slot)) return &slot;
        }
    }

    // The slot whose value matches accepts, or else the free slot where that value belongs,
    // which the caller fills before the next call (it counts as filled from now on).
    template <typename Matches>
    Slot& Place(std::size_t hash, Matches matches) {
        if (2 * (filled_ + 1) > slots_.size()) Grow();
        for (std::size_t at = hash & Mask();; at = (at + 1) & Mask()) {
            Slot& slot = slots_[at];
            if (policy_.IsFree(slot)) {
                ++filled_;
                return slot;
            }
            if (matches(slot)) return slot;
        }
    }

    // Calls visit(slot) for each held slot, in no order.
    template <typename Visit>
    void ForEachHeld(Visit visit) {
        for (Slot& slot : slots_)
            if (!policy_.IsFree(slot)) visit(slot);
    }

    std::size_t size() const { return filled_; }
    std::size_t slotCount() const { return slots_.size(); }

private:
    std::size_t Mask() const { return slots_.size() - 1; }

    void Grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& slot : old) {
            if (policy_.IsFree(slot)) continue;
            std::size_t at = policy_.HashOf(slot) & Mask();
            while (!policy_.IsFree(slots_[at])) at = (at + 1) & Mask();
            slots_[at] = slot;
        }
    }

    Policy policy_;
    std::vector<Slot> slots_;
    std::size_t filled_ = 0;
};

}  // namespace rach
