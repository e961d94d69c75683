#pragma once
// The process-wide table of named animations, built in code at launch and
// fetched by name.

#include "basalt/base/CCObject.h"

namespace basalt {

class CCAnimation;
class CCDictionary;

class CCAnimationCache : public CCObject
{
public:
    CCAnimationCache();
    ~CCAnimationCache() override;
    bool init();

    static CCAnimationCache* sharedAnimationCache();
    static void purgeSharedAnimationCache();

    // Stores (and retains) the animation; one of the same name is replaced.
    void addAnimation(CCAnimation* animation, const char* name);
    void removeAnimationByName(const char* name);
    CCAnimation* animationByName(const char* name);

protected:
    CCDictionary* m_pAnimations;
};

}  // namespace basalt
