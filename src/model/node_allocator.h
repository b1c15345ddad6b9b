#pragma once
// The allocator of the records' list nodes. A database holds about a million nodes of three
// sizes; taking each from the general heap costs a block header and a call into the heap per
// node. Nodes are taken instead from slabs kept per node size, shared by every list (all
// allocators are equal, so splice between any two lists stays valid). A size's slabs go back to
// the heap and the system when its last node is freed. Sanitizer builds use std::allocator, so
// the sanitizers keep checking every node's lifetime.

#include <cstddef>
#include <memory>
#include <type_traits>

namespace rach {

namespace node_pool {
inline constexpr std::size_t kGrain = 8;  // block sizes are multiples of this
inline constexpr std::size_t kLargestBlock = 256;

// A block of blockSize bytes (a multiple of kGrain, at most kLargestBlock) aligned to kGrain.
// Thread-safe. Throws std::bad_alloc.
void* Allocate(std::size_t blockSize);
// Gives back a block Allocate returned for the same size, from any thread.
void Deallocate(void* block, std::size_t blockSize) noexcept;

// While one lives, the thread that made it takes its blocks from runs of blocks set aside for
// it, a run at a time, and gives blocks back gathered, many at a time: the threads of a load
// then make a million nodes, and a database is freed, without taking a lock for each. Blocks
// freed earlier are taken again, a batch at a time, before any new run: a process that loads a
// database again while another one lives (the window opening another folder) reuses the memory
// of the one freed. The blocks of its runs not taken, and those it gathered, go back when it
// ends.
class ThreadRuns {
public:
    ThreadRuns() noexcept;
    ~ThreadRuns();
    ThreadRuns(const ThreadRuns&) = delete;
    ThreadRuns& operator=(const ThreadRuns&) = delete;

    struct Run {
        char* next = nullptr;
        char* end = nullptr;
    };
    struct Freed {
        void* first = nullptr;  // linked through their first bytes, to last
        void* last = nullptr;
        std::size_t count = 0;
    };
    static constexpr std::size_t kGathered = 4096;

private:
    Run runs_[kLargestBlock / kGrain];
    Freed freed_[kLargestBlock / kGrain];
    Freed reused_[kLargestBlock / kGrain];  // freed blocks taken back, to hand out first
    ThreadRuns* outer_;
    friend void* Allocate(std::size_t blockSize);
    friend void Deallocate(void* block, std::size_t blockSize) noexcept;
};
}  // namespace node_pool

#ifdef RACHOWNIKI_STD_NODE_ALLOCATOR

template <typename T>
using NodeAllocator = std::allocator<T>;

#else

template <typename T>
class NodeAllocator {
public:
    using value_type = T;
    using is_always_equal = std::true_type;

    NodeAllocator() noexcept = default;
    template <typename U>
    NodeAllocator(const NodeAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (kPooled && n == 1) return static_cast<T*>(node_pool::Allocate(kBlock));
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (kPooled && n == 1) return node_pool::Deallocate(p, kBlock);
        std::allocator<T>().deallocate(p, n);
    }

    template <typename U>
    friend bool operator==(const NodeAllocator&, const NodeAllocator<U>&) noexcept {
        return true;
    }

private:
    static constexpr std::size_t kBlock =
        (sizeof(T) + node_pool::kGrain - 1) / node_pool::kGrain * node_pool::kGrain;
    static constexpr bool kPooled =
        alignof(T) <= node_pool::kGrain && kBlock <= node_pool::kLargestBlock;
};

#endif

}  // namespace rach
