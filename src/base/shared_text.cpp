#include "base/shared_text.h"

namespace rach {

SharedText::Block* SharedText::Make(std::string text) {
    if (text.empty()) return nullptr;
    std::allocator<Block> allocator;
    Block* block = allocator.allocate(1);
    std::construct_at(block);
    block->text = std::move(text);
    return block;
}

const std::string& SharedText::Empty() noexcept {
    static const std::string empty;
    return empty;
}

void SharedText::Release() noexcept {
    if (!block_) return;
    // The last holder sees every other holder's use of the text before it frees it.
    if (block_->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        std::destroy_at(block_);
        std::allocator<Block>().deallocate(block_, 1);
    }
    block_ = nullptr;
}

}  // namespace rach
