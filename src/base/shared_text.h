#pragma once
// A text that copies share: immutable bytes with a count of their holders, in one heap block
// (the count, the size, the bytes and a NUL). It is read as `std::string_view`, copied and
// compared by value like a std::string, and it is the size of one pointer. A database names the
// same few thousand opponents in a million games; each of them is then one heap block instead of
// a million, and a file of 100,000 distinct tournament names takes one small block for each
// rather than a std::string's block and the block that counts it.

#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace rach {

class SharedText {
public:
    SharedText() noexcept = default;
    SharedText(std::string_view text) : block_(Make(text)) {}
    SharedText(const std::string& text) : SharedText(std::string_view(text)) {}
    SharedText(const char* text) : SharedText(std::string_view(text)) {}

    SharedText(const SharedText& other) noexcept : block_(other.block_) { Hold(); }
    SharedText(SharedText&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
    SharedText& operator=(const SharedText& other) noexcept {
        SharedText copy(other);
        std::swap(block_, copy.block_);
        return *this;
    }
    SharedText& operator=(SharedText&& other) noexcept {
        SharedText taken(std::move(other));
        std::swap(block_, taken.block_);
        return *this;
    }
    ~SharedText() { Release(); }

    std::string_view str() const noexcept {
        return block_ ? std::string_view(block_->bytes(), block_->Size()) : std::string_view();
    }
    operator std::string_view() const noexcept { return str(); }
    // A std::string of the same bytes, for what keeps or changes one.
    explicit operator std::string() const { return std::string(str()); }

    std::size_t size() const noexcept { return block_ ? block_->Size() : 0; }
    bool empty() const noexcept { return block_ == nullptr; }
    const char* data() const noexcept { return c_str(); }
    const char* c_str() const noexcept { return block_ ? block_->bytes() : ""; }
    const char* begin() const noexcept { return c_str(); }
    const char* end() const noexcept { return c_str() + size(); }
    char operator[](std::size_t i) const noexcept { return c_str()[i]; }
    std::size_t find(char c, std::size_t from = 0) const noexcept { return str().find(c, from); }
    bool starts_with(std::string_view prefix) const noexcept { return str().starts_with(prefix); }
    // A text of its own from now on: the others that shared the old one keep it.
    SharedText& operator+=(std::string_view more) {
        return *this = SharedText(std::string(str()).append(more));
    }
    std::string substr(std::size_t from = 0, std::size_t count = std::string::npos) const {
        return std::string(str().substr(from, count));
    }

    // Whether both hold the very same text (not only equal bytes).
    bool SharesWith(const SharedText& other) const noexcept { return block_ == other.block_; }

    // For a table that hands out many copies of one text: the holders of count copies counted
    // at once, so that making each copy (CopyHeldAhead) costs no atomic operation. The table
    // keeps this text while any counted copy is not made, and gives those back (ReleaseAhead).
    void HoldAhead(std::size_t count) const noexcept {
        if (block_)
            block_->holders.fetch_add(static_cast<std::uint32_t>(count), std::memory_order_relaxed);
    }
    SharedText CopyHeldAhead() const noexcept { return SharedText(block_); }
    void ReleaseAhead(std::size_t count) const noexcept {
        if (block_)
            block_->holders.fetch_sub(static_cast<std::uint32_t>(count), std::memory_order_relaxed);
    }

    friend bool operator==(const SharedText& a, const SharedText& b) noexcept {
        return a.block_ == b.block_ || a.str() == b.str();
    }
    friend bool operator==(const SharedText& a, std::string_view b) noexcept {
        return a.str() == b;
    }
    friend bool operator==(const SharedText& a, const char* b) noexcept { return a.str() == b; }
    friend std::strong_ordering operator<=>(const SharedText& a, const SharedText& b) noexcept {
        return a.str() <=> b.str();
    }
    friend std::string operator+(const SharedText& a, std::string_view b) {
        return std::string(a.str()).append(b);
    }
    friend std::string operator+(std::string a, const SharedText& b) {
        return std::move(a.append(b.str()));
    }
    friend std::string operator+(const char* a, const SharedText& b) {
        return std::string(a).append(b.str());
    }
    friend bool operator==(const SharedText& a, const std::string& b) noexcept {
        return a.str() == b;
    }
    friend std::ostream& operator<<(std::ostream& out, const SharedText& text) {
        return out << text.str();
    }

    class Arena;

private:
    // The count lives in the block beside the text, not in a std::shared_ptr: that would be two
    // pointers in every game instead of one. The bytes follow the head in the same block. A
    // count of 32 bits: every holder is a pointer of 8 bytes, so no process holds 2^32 of them.
    struct Block {
        // A block cut from an Arena's chunk has kInChunk in size, its place in the chunk (in
        // fours of bytes) in bits 16 to 30 and its size below them.
        static constexpr std::uint32_t kInChunk = std::uint32_t{1} << 31;
        std::atomic<std::uint32_t> holders{1};
        std::uint32_t size = 0;
        std::size_t Size() const noexcept { return size & kInChunk ? size & 0xFFFF : size; }
        const char* bytes() const noexcept { return reinterpret_cast<const char*>(this + 1); }
    };

    explicit SharedText(Block* counted) noexcept : block_(counted) {}
    static Block* Make(std::string_view text);
    static void Free(Block* block) noexcept;
    void Hold() const noexcept {
        if (block_) block_->holders.fetch_add(1, std::memory_order_relaxed);
    }
    void Release() noexcept;

    Block* block_ = nullptr;  // null: the empty text
};

// Texts made by the thousand on one thread (the names of a load) without a heap block each: a
// block of its own costs a heap header and rounding, a third of a tournament's name. Their
// blocks are cut from chunks of kChunk bytes, each freed when the arena has left it and its last
// text is gone (a chunk outlives the arena). Not for several threads at once.
class SharedText::Arena {
public:
    Arena() noexcept = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    ~Arena() { Leave(); }

    SharedText Make(std::string_view text);

    static constexpr std::size_t kChunk = std::size_t{16} << 10;

private:
    friend class SharedText;
    // At a chunk's start. live counts its texts not yet freed, plus kHeld while the arena cuts
    // from it (minus the texts it has cut meanwhile, added when it leaves): making a text then
    // costs no atomic operation.
    struct Chunk {
        static constexpr std::uint32_t kHeld = std::uint32_t{1} << 31;
        std::atomic<std::uint32_t> live{kHeld};
    };
    static void Release(Chunk* chunk, std::uint32_t count) noexcept;
    void Leave() noexcept;

    Chunk* chunk_ = nullptr;
    char* next_ = nullptr;
    char* end_ = nullptr;
    std::uint32_t cut_ = 0;  // texts cut from chunk_
};

}  // namespace rach

template <>
struct std::hash<rach::SharedText> {
    std::size_t operator()(const rach::SharedText& text) const noexcept {
        return std::hash<std::string_view>{}(text.str());
    }
};
