#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>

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
// size, takes large pages: a page fault for every 4 KiB of a million nodes is a quarter of a
// load.
constexpr std::size_t kFirstSlab = std::size_t{16} << 10;
constexpr std::size_t kLargestHeapSlab = std::size_t{1} << 20;
constexpr std::size_t kPageSlab = kLargePage;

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

    void Deallocate(void* block) noexcept {
        std::lock_guard guard(lock_);
        if (--live_ == 0) return ReleaseSlabs();
        auto* freed = static_cast<FreeBlock*>(block);
        freed->next = free_;
        free_ = freed;
    }

private:
    void NewSlab() {
        const std::size_t size = nextSlab_;
        auto* slab = static_cast<Slab*>(size > kLargestHeapSlab ? AllocateLargePages(size)
                                                                : std::malloc(size));
        if (!slab) throw std::bad_alloc();
        slab->next = slabs_;
        slab->size = size;
        slabs_ = slab;
        cursor_ = reinterpret_cast<char*>(slab + 1);
        end_ = reinterpret_cast<char*>(slab) + size;
        if (nextSlab_ < kLargestHeapSlab)
            nextSlab_ *= 2;
        else
            nextSlab_ = kPageSlab;
    }

    // No node of this size is left: a database closed or replaced leaves no memory behind.
    void ReleaseSlabs() noexcept {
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
    std::size_t nextSlab_ = kFirstSlab;
    std::size_t live_ = 0;
};

SizeClass classes[kLargestBlock / kGrain];

SizeClass& ClassOf(std::size_t blockSize) { return classes[blockSize / kGrain - 1]; }

}  // namespace

void* Allocate(std::size_t blockSize) { return ClassOf(blockSize).Allocate(blockSize); }

void Deallocate(void* block, std::size_t blockSize) noexcept {
    ClassOf(blockSize).Deallocate(block);
}

}  // namespace rach::node_pool
