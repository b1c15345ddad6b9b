#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

#include "model/node_allocator.h"
#include "platform/memory_pages.h"

namespace rach::node_pool {

namespace {

// Not std::mutex: with it the load took twice as long on 15 cores, 10 % longer on 2 (Load).
class SpinLock {
public:
    void lock() noexcept {
        while (flag_.test_and_set(std::memory_order_acquire))
            while (flag_.test(std::memory_order_relaxed)) std::this_thread::yield();
    }
    void unlock() noexcept { flag_.clear(std::memory_order_release); }

private:
    std::atomic_flag flag_;
};

struct FreeBlock {
    FreeBlock* next;
};

// The first block of freed blocks a thread gave back at once, linked through the blocks as ever:
// the batch is handed out again whole, never walked under the lock (walking a few hundred
// blocks freed long ago, a cache miss each, held every other thread of a second load waiting).
struct Batch {
    FreeBlock block;  // first: the batch is its first block
    Batch* nextBatch;
    std::size_t count;
};

// Heads each slab taken from the heap so the slabs of a size can be given back.
struct alignas(16) Slab {
    Slab* next;
    std::size_t size;
};

// Heads each reservation of address space that large slabs are cut from.
struct alignas(16) Region {
    Region* next;
};

// Blocks of a slab never handed out, given back by a thread: headed by this, untouched after it.
struct Range {
    Range* next;
    char* end;
};

// A small database takes small slabs from the heap; a large one, past the first megabytes of a
// size, takes slabs of 2 MiB cut from reservations of 64 MiB straight from the system: one call
// to the system for 32 slabs, not three for each (every such call stops the other threads'
// first touches of their pages while it changes the process's mappings).
constexpr std::size_t kFirstSlab = std::size_t{16} << 10;
constexpr std::size_t kLargestHeapSlab = std::size_t{1} << 20;
constexpr std::size_t kPageSlab = kLargePage;
constexpr std::size_t kRegion = 32 * kPageSlab;
constexpr std::size_t kRunBlocks = 256;

// The blocks of one size. Trivially destructible: lists destroyed during the program's exit
// still give their nodes back.
class SizeClass {
public:
    void* Allocate(std::size_t blockSize) {
        std::lock_guard guard(lock_);
        if (!free_ && batches_) {
            Batch* const batch = batches_;
            batches_ = batch->nextBatch;
            free_ = &batch->block;
            freeCount_ = batch->count;
        }
        if (FreeBlock* block = free_) {
            free_ = block->next;
            --freeCount_;
            ++live_;
            return block;
        }
        if (static_cast<std::size_t>(end_ - cursor_) < blockSize) NextRange(blockSize);
        void* block = cursor_;
        cursor_ += blockSize;
        ++live_;
        return block;
    }

    // Blocks set aside at once for one thread, counted as taken: up to kRunBlocks of a small
    // slab; past the heap's slabs all that is left of a large one. The threads of a large load
    // then touch pages of their own, never waiting for the lock of a page table another thread
    // is filling.
    void TakeRun(std::size_t blockSize, ThreadRuns::Run& run) {
        std::lock_guard guard(lock_);
        if (static_cast<std::size_t>(end_ - cursor_) < blockSize) NextRange(blockSize);
        const std::size_t left = static_cast<std::size_t>(end_ - cursor_) / blockSize;
        const std::size_t blocks = nextSlab_ > kLargestHeapSlab ? left : std::min(kRunBlocks, left);
        run.next = cursor_;
        run.end = cursor_ + blocks * blockSize;
        cursor_ = run.end;
        live_ += blocks;
    }

    // Freed blocks for one thread, counted as taken: a batch given back whole, else up to
    // kRunBlocks of those freed one at a time; false when none is free.
    bool TakeFreed(ThreadRuns::Freed& into) noexcept {
        std::lock_guard guard(lock_);
        if (Batch* const batch = batches_) {
            batches_ = batch->nextBatch;
            into.first = batch;
            into.last = nullptr;  // a batch is given back as one again
            into.count = batch->count;
            live_ += batch->count;
            return true;
        }
        if (!free_) return false;
        FreeBlock* last = free_;
        std::size_t count = 1;
        while (count < kRunBlocks && last->next) {
            last = last->next;
            ++count;
        }
        into.first = free_;
        into.last = last;
        into.count = count;
        free_ = last->next;
        freeCount_ -= count;
        last->next = nullptr;
        live_ += count;
        return true;
    }

    // The blocks of a run not taken, kept as they are (never touched, they take no memory).
    void GiveBack(std::size_t blockSize, ThreadRuns::Run& run) noexcept {
        std::lock_guard guard(lock_);
        const std::size_t blocks = static_cast<std::size_t>(run.end - run.next) / blockSize;
        if (blocks > 0) {
            live_ -= blocks;
            if (live_ == 0) {
                ReleaseSlabs();
            } else if (blocks * blockSize >= sizeof(Range)) {
                auto* range = reinterpret_cast<Range*>(run.next);
                *range = Range{spares_, run.end};
                spares_ = range;
            } else {
                auto* freed = reinterpret_cast<FreeBlock*>(run.next);
                freed->next = free_;
                free_ = freed;
                ++freeCount_;
            }
        }
        run = {};
    }

    // A block freed alone (a database cleared on a thread with no ThreadRuns): kRunBlocks of
    // them, where they are large enough, are sealed into a batch.
    void Deallocate(std::size_t blockSize, void* block) noexcept {
        std::lock_guard guard(lock_);
        if (--live_ == 0) return ReleaseSlabs();
        auto* freed = static_cast<FreeBlock*>(block);
        freed->next = free_;
        free_ = freed;
        if (++freeCount_ == kRunBlocks && blockSize >= sizeof(Batch)) {
            batches_ = ::new (static_cast<void*>(free_)) Batch{{free_->next}, batches_, freeCount_};
            free_ = nullptr;
            freeCount_ = 0;
        }
    }

    // Blocks freed by a thread, gathered: first to last through their links, count of them.
    // Blocks large enough to head a batch are kept as one.
    void DeallocateGathered(std::size_t blockSize, ThreadRuns::Freed& freed) noexcept {
        std::lock_guard guard(lock_);
        live_ -= freed.count;
        if (live_ == 0) {
            ReleaseSlabs();
        } else if (blockSize >= sizeof(Batch)) {
            auto* const first = static_cast<FreeBlock*>(freed.first);
            batches_ =
                ::new (static_cast<void*>(first)) Batch{{first->next}, batches_, freed.count};
            static_assert(offsetof(Batch, block) == 0);
        } else {
            static_cast<FreeBlock*>(freed.last)->next = free_;
            free_ = static_cast<FreeBlock*>(freed.first);
            freeCount_ += freed.count;
        }
        freed = {};
    }

private:
    // The blocks are taken from the next range from now on: one given back, else a new slab.
    void NextRange(std::size_t blockSize) {
        if (Range* range = spares_) {
            spares_ = range->next;
            cursor_ = reinterpret_cast<char*>(range);
            end_ = range->end;
            if (static_cast<std::size_t>(end_ - cursor_) >= blockSize) return;
        }
        if (nextSlab_ <= kLargestHeapSlab) {
            auto* slab = static_cast<Slab*>(std::malloc(nextSlab_));
            if (!slab) throw std::bad_alloc();
            slab->next = slabs_;
            slab->size = nextSlab_;
            slabs_ = slab;
            cursor_ = reinterpret_cast<char*>(slab + 1);
            end_ = reinterpret_cast<char*>(slab) + nextSlab_;
            nextSlab_ = nextSlab_ < kLargestHeapSlab ? nextSlab_ * 2 : kPageSlab;
            return;
        }
        if (regionNext_ == regionEnd_) {
            auto* region = static_cast<Region*>(ReserveLargePages(kRegion));
            if (!region) throw std::bad_alloc();
            if (!CommitLargePages(region, sizeof(Region))) {
                ReleaseLargePages(region, kRegion);
                throw std::bad_alloc();
            }
            region->next = regions_;
            regions_ = region;
            regionNext_ = reinterpret_cast<char*>(region);
            regionEnd_ = regionNext_ + kRegion;
        }
        char* const slab = regionNext_;
        if (!CommitLargePages(slab, kPageSlab)) throw std::bad_alloc();
        regionNext_ += kPageSlab;
        // The region's head sits at the start of its first slab.
        cursor_ = slab == reinterpret_cast<char*>(regions_) ? slab + sizeof(Region) : slab;
        end_ = slab + kPageSlab;
    }

    // No node of this size is left: a database closed or replaced leaves no memory behind.
    void ReleaseSlabs() noexcept {
        while (Slab* slab = slabs_) {
            slabs_ = slab->next;
            std::free(slab);
        }
        while (Region* region = regions_) {
            regions_ = region->next;
            ReleaseLargePages(region, kRegion);
        }
        free_ = nullptr;
        freeCount_ = 0;
        batches_ = nullptr;
        spares_ = nullptr;
        cursor_ = end_ = regionNext_ = regionEnd_ = nullptr;
        nextSlab_ = kFirstSlab;
    }

    SpinLock lock_;
    FreeBlock* free_ = nullptr;
    std::size_t freeCount_ = 0;  // the blocks of free_
    Batch* batches_ = nullptr;
    char* cursor_ = nullptr;
    char* end_ = nullptr;
    Range* spares_ = nullptr;
    Slab* slabs_ = nullptr;
    Region* regions_ = nullptr;
    char* regionNext_ = nullptr;  // the next large slab of the newest region
    char* regionEnd_ = nullptr;
    std::size_t nextSlab_ = kFirstSlab;
    std::size_t live_ = 0;
};

SizeClass classes[kLargestBlock / kGrain];

SizeClass& ClassOf(std::size_t blockSize) { return classes[blockSize / kGrain - 1]; }

thread_local ThreadRuns* threadRuns = nullptr;

}  // namespace

ThreadRuns::ThreadRuns() noexcept : outer_(threadRuns) { threadRuns = this; }

ThreadRuns::~ThreadRuns() {
    for (std::size_t i = 0; i < std::size(runs_); ++i) {
        if (runs_[i].next != runs_[i].end) classes[i].GiveBack((i + 1) * kGrain, runs_[i]);
        if (freed_[i].count > 0) classes[i].DeallocateGathered((i + 1) * kGrain, freed_[i]);
        if (reused_[i].count > 0) classes[i].DeallocateGathered((i + 1) * kGrain, reused_[i]);
    }
    threadRuns = outer_;
}

void* Allocate(std::size_t blockSize) {
    if (ThreadRuns* const runs = threadRuns) {
        const std::size_t index = blockSize / kGrain - 1;
        ThreadRuns::Run& run = runs->runs_[index];
        ThreadRuns::Freed& reused = runs->reused_[index];
        if (reused.count == 0 && run.next == run.end) [[unlikely]] {
            if (!ClassOf(blockSize).TakeFreed(reused)) ClassOf(blockSize).TakeRun(blockSize, run);
        }
        if (reused.count > 0) {
            void* const block = reused.first;
            reused.first = static_cast<FreeBlock*>(block)->next;
            --reused.count;
            return block;
        }
        void* const block = run.next;
        run.next += blockSize;
        return block;
    }
    return ClassOf(blockSize).Allocate(blockSize);
}

void Deallocate(void* block, std::size_t blockSize) noexcept {
    if (ThreadRuns* const runs = threadRuns) {
        ThreadRuns::Freed& freed = runs->freed_[blockSize / kGrain - 1];
        static_cast<FreeBlock*>(block)->next = static_cast<FreeBlock*>(freed.first);
        freed.first = block;
        if (freed.count++ == 0) freed.last = block;
        if (freed.count == ThreadRuns::kGathered) [[unlikely]]
            ClassOf(blockSize).DeallocateGathered(blockSize, freed);
        return;
    }
    ClassOf(blockSize).Deallocate(blockSize, block);
}

}  // namespace rach::node_pool
