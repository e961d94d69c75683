/*
 * Shows a prompt over the running scene with two buttons: one opens this app's review page and
 * closes the prompt, the other just closes it. show() leaves creation and placing to
 * showOverScene, init() builds the picture, captions and menu, and both button methods end in
 * takeDown().
 */
#include "app/bridge/UnlockLayer.h"

#include "app/bridge/AppBridge.h"
#include "app/base/AppStrings.h"
#include "basalt/director/CCDirector.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/layers/CCScene.h"
#include "basalt/menus/CCMenu.h"
#include "basalt/base/CCCommon.h"
#include "basalt/sprites/CCSprite.h"

using namespace basalt;

namespace {

void addCaption(CCNode* parent, const char* key, float size, const CCPoint& position)
{
    CCLabelTTF* label = CCLabelTTF::create(localizedString(key), "Verdana-Bold", size);
    if (!label) return;
    label->setColor(ccc3(255, 255, 255));
    label->setPosition(position);
    parent->addChild(label);
}

}  // namespace

UnlockLayer* UnlockLayer::show(const char* text, CCObject* target, SEL_MenuHandler goHandler,
                               SEL_MenuHandler cancelHandler, int tag)
{
    return showOverScene<UnlockLayer>("UnlockLayer::show", tag, text, target, goHandler, cancelHandler);
}

bool UnlockLayer::init(const char*, CCObject*, SEL_MenuHandler, SEL_MenuHandler, int)
{
    if (!CCLayer::init()) return false;
    setTouchEnabled(true);
    CCDirector* director = CCDirector::sharedDirector();
    CCPoint origin = director->getVisibleOrigin();
    CCSize size = director->getVisibleSize();
    // Positions below count from the visible area. With origin (0, 0) and size 640 x 960, the
    // centre is (320, 480), the upper caption sits at y 810 and the buttons at x 450 and 190, y
    // 180.
    CCPoint c(origin.x + size.width / 2, origin.y + size.height / 2);
    float bottom = origin.y;
    float top = bottom + size.height;

    CCSprite* background = CCSprite::create("mybg2.png");
    if (background) {
        background->setPosition(c);
        addChild(background);
    }
    addCaption(this, "unlockchild", 30, CCPoint(c.x, top - 150));
    addCaption(this, "unlockchild2", 35, c);

    m_pGo = CCMenuItemImage::create("redbtnbg.png", "redbtnbg.png", this, menu_selector(UnlockLayer::onGo));
    m_pCancel = CCMenuItemImage::create("redbtnbg.png", "redbtnbg.png", this, menu_selector(UnlockLayer::onCancel));
    // Relative to the menu, while the button captions further down repeat the same 130 and 180 in
    // the layer's own points; move both together.
    if (m_pGo) m_pGo->setPosition(CCPoint(130, 0));
    if (m_pCancel) m_pCancel->setPosition(CCPoint(-130, 0));
    CCMenu* menu = CCMenu::create(m_pGo, m_pCancel, nullptr);
    if (menu) {
        menu->setPosition(CCPoint(c.x, bottom + 180));
        addChild(menu);
    }
    // After the menu, so the captions are drawn over their buttons.
    addCaption(this, "unlockchildgo", 30, CCPoint(c.x + 130, bottom + 180));
    addCaption(this, "ratecancel", 30, CCPoint(c.x - 130, bottom + 180));
    return true;
}

void UnlockLayer::takeDown()
{
    // The parent may hold the last reference, so callers touch no member after this.
    if (getParent()) getParent()->removeChild(this, true);
}

void UnlockLayer::onGo(CCObject*)
{
    // The prompt closes even when no link could be opened.
    rateApp();
    takeDown();
}

void UnlockLayer::onCancel(CCObject*)
{
    takeDown();
}
