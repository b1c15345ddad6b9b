#include "base/shared_text.h"

#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace rach {

SharedText::Block* SharedText::Make(std::string_view text) {
    if (text.empty()) return nullptr;
    if (text.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("SharedText: text too long");
    void* const memory = ::operator new(sizeof(Block) + text.size() + 1);
    Block* const block = ::new (memory) Block;
    block->size = static_cast<std::uint32_t>(text.size());
    char* const bytes = reinterpret_cast<char*>(block + 1);
    std::memcpy(bytes, text.data(), text.size());
    bytes[text.size()] = '\0';
    return block;
}

void SharedText::Release() noexcept {
    if (!block_) return;
    // The last holder sees every other holder's use of the text before it frees it.
    if (block_->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        block_->~Block();
        ::operator delete(block_);
    }
    block_ = nullptr;
}

}  // namespace rach
