#pragma once
// One display a bone can show: its description, the node that shows it and,
// for sprite displays with contours, a collider detector.

#include "basalt/base/CCObject.h"

namespace basalt {
class CCNode;
namespace extension {

class CCColliderDetector;
class CCDisplayData;

class CCDecorativeDisplay : public CCObject
{
public:
    static CCDecorativeDisplay* create();

    CCDecorativeDisplay();
    ~CCDecorativeDisplay() override;

    virtual bool init() { return true; }
    virtual CCNode* getDisplay() { return m_pDisplay; }
    virtual void setDisplay(CCNode* display);
    virtual CCDisplayData* getDisplayData() { return m_pDisplayData; }
    virtual void setDisplayData(CCDisplayData* data);
    virtual CCColliderDetector* getColliderDetector() { return m_pColliderDetector; }
    virtual void setColliderDetector(CCColliderDetector* detector);

private:
    CCNode* m_pDisplay;
    CCDisplayData* m_pDisplayData;
    CCColliderDetector* m_pColliderDetector;
};

}  // namespace extension
}  // namespace basalt
