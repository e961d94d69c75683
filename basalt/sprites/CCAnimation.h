#pragma once
// Frame animations: a list of sprite frames, each with a length in delay
// units and optional user data, the seconds per delay unit, a loop count
// and whether the original frame is shown again at the end.

#include "basalt/base/CCGeometry.h"
#include "basalt/base/CCObject.h"

namespace basalt {

class CCArray;
class CCDictionary;
class CCSpriteFrame;
class CCTexture2D;

class CCAnimationFrame : public CCObject
{
public:
    CCAnimationFrame();
    ~CCAnimationFrame() override;

    bool initWithSpriteFrame(CCSpriteFrame* spriteFrame, float delayUnits, CCDictionary* userInfo);

    virtual CCSpriteFrame* getSpriteFrame();
    virtual void setSpriteFrame(CCSpriteFrame* frame);
    virtual float getDelayUnits();
    virtual void setDelayUnits(float delayUnits);
    virtual CCDictionary* getUserInfo();
    virtual void setUserInfo(CCDictionary* userInfo);

    CCObject* copyWithZone(CCZone* pZone) override;

protected:
    CCSpriteFrame* m_pSpriteFrame;
    float m_fDelayUnits;
    CCDictionary* m_pUserInfo;
};

class CCAnimation : public CCObject
{
public:
    CCAnimation();
    ~CCAnimation() override;

    static CCAnimation* create();
    // `arrayOfAnimationFrames` holds CCAnimationFrame objects; they are
    // copied.
    static CCAnimation* create(CCArray* arrayOfAnimationFrames, float delayPerUnit, unsigned int loops);
    // `arrayOfSpriteFrames` holds CCSpriteFrame objects, one delay unit each.
    static CCAnimation* createWithSpriteFrames(CCArray* arrayOfSpriteFrames, float delay = 0.0f);

    bool init();
    bool initWithAnimationFrames(CCArray* arrayOfAnimationFrames, float delayPerUnit, unsigned int loops);
    bool initWithSpriteFrames(CCArray* arrayOfSpriteFrames, float delay);

    void addSpriteFrame(CCSpriteFrame* frame);
    // Skips a file that cannot be loaded.
    void addSpriteFrameWithFileName(const char* fileName);
    void addSpriteFrameWithTexture(CCTexture2D* texture, const CCRect& rect);

    virtual float getTotalDelayUnits();
    virtual float getDelayPerUnit();
    virtual void setDelayPerUnit(float delayPerUnit);
    virtual float getDuration();
    virtual CCArray* getFrames();
    virtual void setFrames(CCArray* frames);
    virtual bool getRestoreOriginalFrame();
    virtual void setRestoreOriginalFrame(bool restoreOriginalFrame);
    virtual unsigned int getLoops();
    virtual void setLoops(unsigned int loops);

    CCObject* copyWithZone(CCZone* pZone) override;

protected:
    float m_fTotalDelayUnits;
    float m_fDelayPerUnit;
    CCArray* m_pFrames;
    bool m_bRestoreOriginalFrame;
    unsigned int m_uLoops;
};

}  // namespace basalt
