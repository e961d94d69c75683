/*
 * Keeps one shared dictionary from names to animations, created on first use and gone after a
 * purge, with null names and null animations ignored.
 */
#include "basalt/sprites/CCAnimationCache.h"

#include "basalt/base/CCDictionary.h"
#include "basalt/sprites/CCAnimation.h"

namespace basalt {

namespace {
CCAnimationCache* g_sharedAnimationCache = nullptr;
}

CCAnimationCache::CCAnimationCache()
    : m_pAnimations(nullptr)
{
}

CCAnimationCache::~CCAnimationCache()
{
    CC_SAFE_RELEASE(m_pAnimations);
}

bool CCAnimationCache::init()
{
    m_pAnimations = new CCDictionary();
    return true;
}

CCAnimationCache* CCAnimationCache::sharedAnimationCache()
{
    if (!g_sharedAnimationCache) {
        g_sharedAnimationCache = new CCAnimationCache();
        g_sharedAnimationCache->init();
    }
    return g_sharedAnimationCache;
}

void CCAnimationCache::purgeSharedAnimationCache()
{
    // The pointer is also set to null, so the next sharedAnimationCache call builds a new, empty
    // cache.
    CC_SAFE_RELEASE_NULL(g_sharedAnimationCache);
}

void CCAnimationCache::addAnimation(CCAnimation* animation, const char* name)
{
    if (!animation || !name) return;
    m_pAnimations->setObject(animation, name);
}

void CCAnimationCache::removeAnimationByName(const char* name)
{
    if (!name) return;
    m_pAnimations->removeObjectForKey(name);
}

CCAnimation* CCAnimationCache::animationByName(const char* name)
{
    if (!name) return nullptr;
    // The caller gets a borrowed pointer and must retain it to keep it past a removal or purge.
    // The cast relies on addAnimation storing nothing but CCAnimation objects.
    return static_cast<CCAnimation*>(m_pAnimations->objectForKey(name));
}

}  // namespace basalt
