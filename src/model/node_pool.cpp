#include <algorithm>
#include <atomic>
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

// The critical sections are a few instructions; a mutex would cost more than the allocation.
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

// Heads each slab so the slabs of a size can be given back.
struct alignas(16) Slab {
    Slab* next;
    std::size_t size;
};

// A small database takes small slabs from the heap; a large one, past the first megabytes of a
// size, takes blocks of 2 MiB straight from the system.
constexpr std::size_t kFirstSlab = std::size_t{16} << 10;
constexpr std::size_t kLargestHeapSlab = std::size_t{1} << 20;
constexpr std::size_t kPageSlab = kLargePage;
constexpr std::size_t kRunBlocks = 256;

// The blocks of one size. Trivially destructible: lists destroyed during the program's exit
// still give their nodes back.
class SizeClass {
public:
    void* Allocate(std::size_t blockSize) {
        std::lock_guard guard(lock_);
        if (FreeBlock* block = free_) {
            free_ = block->next;
            ++live_;
            return block;
        }
        if (static_cast<std::size_t>(end_ - cursor_) < blockSize) NewSlab();
        void* block = cursor_;
        cursor_ += blockSize;
        ++live_;
        return block;
    }

    // Blocks set aside at once for one thread, counted as taken: as many as the slab holds, up
    // to kRunBlocks.
    void TakeRun(std::size_t blockSize, ThreadRuns::Run& run) {
        std::unique_lock guard(lock_);
        while (static_cast<std::size_t>(end_ - cursor_) < blockSize) {
            if (spare_) {
                Install(std::exchange(spare_, nullptr));
                continue;
            }
            // The new slab's first touch (a large page made ready) is not waited for by the
            // other threads taking runs.
            const std::size_t size = nextSlab_;
            guard.unlock();
            Slab* const slab = MakeSlab(size);
            guard.lock();
            if (static_cast<std::size_t>(end_ - cursor_) < blockSize) {
                Install(slab);
            } else if (!spare_) {
                spare_ = slab;  // another thread's slab came first: this one is the next
            } else {
                slab->next = slabs_;
                slabs_ = slab;
            }
        }
        const std::size_t blocks =
            std::min(kRunBlocks, static_cast<std::size_t>(end_ - cursor_) / blockSize);
        run.next = cursor_;
        run.end = cursor_ + blocks * blockSize;
        cursor_ = run.end;
        live_ += blocks;
    }

    // The blocks of a run not taken.
    void GiveBack(std::size_t blockSize, ThreadRuns::Run& run) noexcept {
        std::lock_guard guard(lock_);
        for (char* block = run.next; block != run.end; block += blockSize) {
            if (--live_ == 0) {
                ReleaseSlabs();
                break;
            }
            auto* freed = reinterpret_cast<FreeBlock*>(block);
            freed->next = free_;
            free_ = freed;
        }
        run = {};
    }

    void Deallocate(void* block) noexcept {
        std::lock_guard guard(lock_);
        if (--live_ == 0) return ReleaseSlabs();
        auto* freed = static_cast<FreeBlock*>(block);
        freed->next = free_;
        free_ = freed;
    }

private:
    static Slab* MakeSlab(std::size_t size) {
        auto* slab = static_cast<Slab*>(size > kLargestHeapSlab ? AllocateLargePages(size)
                                                                : std::malloc(size));
        if (!slab) throw std::bad_alloc();
        slab->size = size;
        return slab;
    }

    // The slab blocks are taken from from now on.
    void Install(Slab* slab) {
        slab->next = slabs_;
        slabs_ = slab;
        cursor_ = reinterpret_cast<char*>(slab + 1);
        end_ = reinterpret_cast<char*>(slab) + slab->size;
        if (nextSlab_ < kLargestHeapSlab)
            nextSlab_ *= 2;
        else
            nextSlab_ = kPageSlab;
    }

    void NewSlab() { Install(MakeSlab(nextSlab_)); }

    // No node of this size is left: a database closed or replaced leaves no memory behind.
    void ReleaseSlabs() noexcept {
        if (spare_) {
            spare_->next = slabs_;
            slabs_ = std::exchange(spare_, nullptr);
        }
        while (Slab* slab = slabs_) {
            slabs_ = slab->next;
            if (slab->size > kLargestHeapSlab)
                FreeLargePages(slab, slab->size);
            else
                std::free(slab);
        }
        free_ = nullptr;
        cursor_ = end_ = nullptr;
        nextSlab_ = kFirstSlab;
    }

    SpinLock lock_;
    FreeBlock* free_ = nullptr;
    char* cursor_ = nullptr;
    char* end_ = nullptr;
    Slab* slabs_ = nullptr;
    Slab* spare_ = nullptr;  // made by a thread that another one came before
    std::size_t nextSlab_ = kFirstSlab;
    std::size_t live_ = 0;
};

SizeClass classes[kLargestBlock / kGrain];

SizeClass& ClassOf(std::size_t blockSize) { return classes[blockSize / kGrain - 1]; }

thread_local ThreadRuns* threadRuns = nullptr;

}  // namespace

ThreadRuns::ThreadRuns() noexcept : outer_(threadRuns) { threadRuns = this; }

ThreadRuns::~ThreadRuns() {
    for (std::size_t i = 0; i < std::size(runs_); ++i)
        if (runs_[i].next != runs_[i].end) classes[i].GiveBack((i + 1) * kGrain, runs_[i]);
    threadRuns = outer_;
}

void* Allocate(std::size_t blockSize) {
    if (ThreadRuns* const runs = threadRuns) {
        ThreadRuns::Run& run = runs->runs_[blockSize / kGrain - 1];
        if (run.next == run.end) [[unlikely]]
            ClassOf(blockSize).TakeRun(blockSize, run);
        void* const block = run.next;
        run.next += blockSize;
        return block;
    }
    return ClassOf(blockSize).Allocate(blockSize);
}

void Deallocate(void* block, std::size_t blockSize) noexcept {
    ClassOf(blockSize).Deallocate(block);
}

}  // namespace rach::node_pool
