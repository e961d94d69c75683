/*
 * Hands out fixed-size, cache-line-aligned slots of raw memory, carving a new chunk whenever the
 * free queue runs dry. Slots pass from the queue to the caller in take and return to its tail in
 * give, while the sorted chunk list lets owns test an address by binary search. Each pool guards
 * its queue and chunk list with one mutex. Constructing and destroying the objects is left to the
 * caller.
 */
#include "basalt/sprites/CCSpritePool.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define BASALT_POOL_POISONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BASALT_POOL_POISONS 1
#endif
#endif

#ifdef BASALT_POOL_POISONS
#include <sanitizer/asan_interface.h>
#define BASALT_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define BASALT_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
// Still evaluates both arguments, so variables used only for poisoning raise no unused warnings.
#define BASALT_POISON(p, n) ((void)(p), (void)(n))
#define BASALT_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace basalt {

namespace {

const size_t kLine = 64;

}  // namespace

struct CCSpritePool::State
{
    mutable std::mutex mutex;
    // Chunk start addresses, sorted, for owns().
    std::vector<char*> chunks;
    // Free slots, oldest first. Kept outside the slots, so that a free slot
    // can stay poisoned whole.
    std::deque<void*> free;
};

// Rounds up to whole lines: 100 bytes gives 163 / 64 = 2 lines, or 128 bytes, and 0 is treated as
// 1 and gives 64.
CCSpritePool::CCSpritePool(size_t objectSize)
    : m_pState(new State())
    , m_slotSize((std::max<size_t>(objectSize, 1) + kLine - 1) / kLine * kLine)
{
}

CCSpritePool& CCSpritePool::forSize(size_t objectSize)
{
    static std::mutex mutex;
    // Never destroyed: sprites may be released during static destruction.
    static std::map<size_t, CCSpritePool*>* pools = new std::map<size_t, CCSpritePool*>();
    std::lock_guard<std::mutex> lock(mutex);
    // Keyed by the size before rounding, so 100 and 120 get separate pools although both use
    // 128-byte slots.
    CCSpritePool*& pool = (*pools)[objectSize];
    if (!pool) pool = new CCSpritePool(objectSize);
    return *pool;
}

void* CCSpritePool::take()
{
    std::lock_guard<std::mutex> lock(m_pState->mutex);
    if (m_pState->free.empty()) {
        // Throws std::bad_alloc, as operator new does, when memory is out.
        char* chunk = static_cast<char*>(::operator new(m_slotSize* kSlotsPerChunk, std::align_val_t(kLine)));
        BASALT_POISON(chunk, m_slotSize * kSlotsPerChunk);
        std::vector<char*>& chunks = m_pState->chunks;
        chunks.insert(std::upper_bound(chunks.begin(), chunks.end(), chunk, std::less<const char*>()), chunk);
        // Queued in address order, so successive takes from a fresh chunk return neighbouring
        // slots.
        for (size_t i = 0; i < kSlotsPerChunk; ++i) m_pState->free.push_back(chunk + i * m_slotSize);
    }
    void* slot = m_pState->free.front();
    m_pState->free.pop_front();
    BASALT_UNPOISON(slot, m_slotSize);
    return slot;
}

void CCSpritePool::give(void* slot)
{
    if (!slot) return;
    std::lock_guard<std::mutex> lock(m_pState->mutex);
    // Poisoned before it is queued; the object in it must already be destroyed.
    BASALT_POISON(slot, m_slotSize);
    m_pState->free.push_back(slot);
}

bool CCSpritePool::owns(const void* p) const
{
    const char* c = static_cast<const char*>(p);
    std::lock_guard<std::mutex> lock(m_pState->mutex);
    const std::vector<char*>& chunks = m_pState->chunks;
    // Chunks are unrelated allocations: compared through std::less, which
    // orders any pointers.
    std::less<const char*> before;
    auto after = std::upper_bound(chunks.begin(), chunks.end(), c, before);
    // The only chunk that can contain the address is the last one starting at or below it.
    if (after == chunks.begin()) return false;
    const char* chunk = *(after - 1);
    if (!before(c, chunk + m_slotSize * kSlotsPerChunk)) return false;
    // With 128-byte slots, offset 256 is a slot start but 300 leaves 44 and is rejected. Free
    // slots count as owned too.
    return (size_t)(c - chunk) % m_slotSize == 0;
}

}  // namespace basalt
