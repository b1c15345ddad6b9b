/*
 * Stores each text as a counted block with its bytes and a closing zero right behind it, either in
 * a heap allocation of its own or cut from a chunk shared by many texts. The block's size field
 * records which, so the last Release can find the memory to give back. An arena fills one chunk at
 * a time and leaves it when the next text does not fit; the chunk then lives until its last text
 * is freed.
 */
#include "base/shared_text.h"

#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace rach {

namespace {

void WriteBytes(char* to, std::string_view text) {
    std::memcpy(to, text.data(), text.size());
    to[text.size()] = '\0';
}

}  // namespace

SharedText::Block* SharedText::Make(std::string_view text) {
    if (text.empty()) return nullptr;
    // A heap block's size must stay below the kInChunk bit, which Free tests to tell the two kinds
    // apart.
    if (text.size() >= Block::kInChunk) throw std::length_error("SharedText: text too long");
    void* const memory = ::operator new(sizeof(Block) + text.size() + 1);
    Block* const block = ::new (memory) Block;
    block->size = static_cast<std::uint32_t>(text.size());
    WriteBytes(reinterpret_cast<char*>(block + 1), text);
    return block;
}

void SharedText::Release() noexcept {
    if (!block_) return;
    // The last holder sees every other holder's use of the text before it frees it.
    if (block_->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) Free(block_);
    block_ = nullptr;
}

void SharedText::Free(Block* block) noexcept {
    // Read before the destructor ends the block's life.
    const bool inChunk = (block->size & Block::kInChunk) != 0;
    block->~Block();
    if (!inChunk) return ::operator delete(block);
    const std::size_t place = (block->size >> 16 & 0x7FFF) * 4;
    Arena::Release(reinterpret_cast<Arena::Chunk*>(reinterpret_cast<char*>(block) - place), 1);
}

SharedText SharedText::Arena::Make(std::string_view text) {
    if (text.empty()) return SharedText();
    // Blocks are aligned for their count; a long text takes a heap block of its own.
    constexpr std::size_t kAlign = alignof(Block);
    const std::size_t bytes = (sizeof(Block) + text.size() + 1 + kAlign - 1) / kAlign * kAlign;
    // The place, in units of 4 bytes, must fit 15 bits and the text's length 16: offset 64 is
    // stored as 16, and Free multiplies it back to 64.
    static_assert(kChunk / 4 <= 0x7FFF && kChunk / 8 <= 0xFFFF);
    if (bytes > kChunk / 8) return SharedText(text);
    // Without a chunk both pointers are null, so the room is 0 and the first text starts one.
    if (static_cast<std::size_t>(end_ - next_) < bytes) {
        Leave();
        void* const memory = ::operator new(kChunk);
        chunk_ = ::new (memory) Chunk;
        next_ = static_cast<char*>(memory) + (sizeof(Chunk) + kAlign - 1) / kAlign * kAlign;
        end_ = static_cast<char*>(memory) + kChunk;
    }
    Block* const block = ::new (next_) Block;
    const auto place = static_cast<std::uint32_t>(next_ - reinterpret_cast<char*>(chunk_)) / 4;
    block->size = Block::kInChunk | place << 16 | static_cast<std::uint32_t>(text.size());
    WriteBytes(next_ + sizeof(Block), text);
    next_ += bytes;
    ++cut_;
    return SharedText(block);
}

void SharedText::Arena::Leave() noexcept {
    if (!chunk_) return;
    // Its texts counted now, its hold given up: what is left is the texts still alive.
    Release(chunk_, Chunk::kHeld - cut_);
    chunk_ = nullptr;
    next_ = end_ = nullptr;
    cut_ = 0;
}

void SharedText::Arena::Release(Chunk* chunk, std::uint32_t count) noexcept {
    // fetch_sub gives the count before the subtraction; equal to count means none are left.
    if (chunk->live.fetch_sub(count, std::memory_order_acq_rel) != count) return;
    chunk->~Chunk();
    ::operator delete(static_cast<void*>(chunk));
}

}  // namespace rach
