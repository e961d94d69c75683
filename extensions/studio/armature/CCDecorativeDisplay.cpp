/*
 * Holds the node, description and collider detector of one bone display, with a counted reference
 * to each. The setters share one helper that swaps references, and the destructor gives back
 * whatever is still held. A new object starts with all three null.
 */
#include "extensions/studio/armature/CCDecorativeDisplay.h"

#include "basalt/nodes/CCNode.h"
#include "extensions/studio/armature/CCColliderDetector.h"
#include "extensions/studio/armature/CCDatas.h"

namespace basalt {
namespace extension {

namespace {
template <typename T> void retainInto(T*& slot, T* value)
{
    if (slot == value) return;
    // Retaining before releasing keeps the new value alive even if the old one held the last other
    // reference to it. Null is allowed on both sides.
    if (value) value->retain();
    if (slot) slot->release();
    slot = value;
}
}  // namespace

CCDecorativeDisplay* CCDecorativeDisplay::create()
{
    CCDecorativeDisplay* d = new CCDecorativeDisplay();
    d->init();
    d->autorelease();
    return d;
}

CCDecorativeDisplay::CCDecorativeDisplay()
    : m_pDisplay(nullptr)
    , m_pDisplayData(nullptr)
    , m_pColliderDetector(nullptr)
{
}

CCDecorativeDisplay::~CCDecorativeDisplay()
{
    if (m_pDisplay) m_pDisplay->release();
    if (m_pDisplayData) m_pDisplayData->release();
    if (m_pColliderDetector) m_pColliderDetector->release();
}

void CCDecorativeDisplay::setDisplay(CCNode* display)
{
    retainInto(m_pDisplay, display);
}
void CCDecorativeDisplay::setDisplayData(CCDisplayData* data)
{
    retainInto(m_pDisplayData, data);
}
void CCDecorativeDisplay::setColliderDetector(CCColliderDetector* detector)
{
    retainInto(m_pColliderDetector, detector);
}

}  // namespace extension
}  // namespace basalt
