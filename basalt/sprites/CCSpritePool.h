#pragma once
// Where plain sprites live. A scene moving thousands of sprites is bound by
// fetching each sprite object from memory, twice a frame (the game's own
// update, then the batch node's). Objects of one size laid side by side in
// cache-line-aligned slots, in the order they were made, let the processor
// stream through them the way it streams through an array.
//
// Slots come from chunks that are kept for the life of the process and
// reused: the pool never hands memory back, so its size is the most
// sprites alive at once. A freed slot is reused oldest-first; under
// AddressSanitizer it stays poisoned until then, so a sprite used after
// its release is still reported.

#include <cstddef>

namespace basalt {

class CCSpritePool
{
public:
    // The pool of slots of `objectSize` bytes (rounded up to whole cache
    // lines); one pool per size, made on first use, never destroyed.
    static CCSpritePool& forSize(size_t objectSize);

    // A slot, 64-byte aligned; throws std::bad_alloc when no chunk can be
    // had, like operator new.
    void* take();
    // Gives back a slot this pool handed out.
    void give(void* slot);
    // Whether the pointer is a slot of this pool.
    bool owns(const void* p) const;

    size_t slotSize() const { return m_slotSize; }
    static const size_t kSlotsPerChunk = 128;

    CCSpritePool(const CCSpritePool&) = delete;
    CCSpritePool& operator=(const CCSpritePool&) = delete;

private:
    explicit CCSpritePool(size_t objectSize);
    ~CCSpritePool() = delete;
    struct State;
    State* m_pState;
    size_t m_slotSize;
};

}  // namespace basalt
