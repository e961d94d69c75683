#include "app/bridge/MyMessageBox.h"

#include "app/bridge/AppBridge.h"
#include "app/base/AppStrings.h"
#include "app/base/RemoteSwitches.h"
#include "basalt/director/CCDirector.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/layers/CCScene.h"
#include "basalt/menus/CCMenu.h"
#include "basalt/base/CCCommon.h"
#include "basalt/sprites/CCSprite.h"

using namespace basalt;

namespace {

// The frame, and the text between its top edge and the divider 20 points
// under its centre (points from the centre): three lines of the text's
// size fit.
const CCSize kFrameSize(620, 350);
const float kTextY = 50;
const CCSize kTextRoom(540, 120);
// Each caption has its half of the frame, beside the upright line.
const CCSize kCaptionRoom(250, 50);
const float kCaptionX = 140;
// The divider over the buttons and the row of buttons (points from the
// centre); each button is its half of the row under the divider.
const float kDividerY = -20;
const float kButtonsY = -70;

}  // namespace

MyMessageBox* MyMessageBox::show(const char* text, CCObject* target, SEL_MenuHandler okHandler,
                                 SEL_MenuHandler cancelHandler, int tag)
{
    MyMessageBox* box = showOverScene<MyMessageBox>("MyMessageBox::show", tag, text, target, okHandler, cancelHandler);
    if (box) box->setScale(0.8f * menuPointScale());
    return box;
}

bool MyMessageBox::init(const char* text, CCObject* target, SEL_MenuHandler okHandler, SEL_MenuHandler cancelHandler,
                        int tag)
{
    if (!CCLayer::init()) return false;
    setTouchEnabled(true);
    CCPoint c = addBackdropAndFrame(kFrameSize);
    CCSprite* divider = CCSprite::create("xian.png");
    if (divider) {
        divider->setPosition(CCPoint(c.x, c.y + kDividerY));
        divider->setScaleY(0.5f);
        addChild(divider);
    }
    CCSprite* separator = CCSprite::create("xian.png");
    if (separator) {
        separator->setPosition(CCPoint(c.x, c.y + kButtonsY));
        separator->setRotation(90);
        separator->setScaleX(0.2f);
        separator->setScaleY(0.2f);
        addChild(separator);
    }
    CCLabelTTF* label = CCLabelTTF::create(text ? text : "", "Verdana-Bold", 32);
    if (label) {
        label->setColor(ccc3(0, 0, 0));
        label->setPosition(CCPoint(c.x, c.y + kTextY));
        fitTextInRoom(label, kTextRoom);
        addChild(label);
    }

    const char* okCaption = localizedString(tag == kMessageBoxShareHint ? "shareok" : "rateok");
    // In the menu's points: the row from the frame's bottom edge up to the
    // divider, Cancel on its left half and OK on its right.
    const float rowBottom = -kFrameSize.height / 2 - kButtonsY;
    const float rowHeight = kDividerY - kButtonsY - rowBottom;
    const float half = kFrameSize.width / 2;
    m_pOk = makeBoxButton(okCaption, kCaptionRoom, CCPoint(kCaptionX, 0), CCRect(0, rowBottom, half, rowHeight), target,
                          okHandler);
    m_pCancel = makeBoxButton(localizedString("ratecancel"), kCaptionRoom, CCPoint(-kCaptionX, 0),
                              CCRect(-half, rowBottom, half, rowHeight), target, cancelHandler);
    CCMenu* menu = CCMenu::create(m_pOk, m_pCancel, nullptr);
    if (menu) {
        menu->setPosition(CCPoint(c.x, c.y + kButtonsY));
        addChild(menu);
    }
    return true;
}

void MyMessageBox::handleButton(CCObject* sender, bool ok, int gameId)
{
    CCNode* item = dynamic_cast<CCNode*>(sender);
    CCNode* menu = item ? item->getParent() : nullptr;
    CCNode* box = menu ? menu->getParent() : nullptr;
    if (!box) {
        CCLog("message box button refused: the sender is not in a box");
        return;
    }
    int tag = box->getTag();
    CCScene* scene = CCDirector::sharedDirector()->getRunningScene();
    if (scene) scene->removeChildByTag(tag, true);
    if (tag == kMessageBoxRateGate || tag == kMessageBoxRatePrompt) {
        if (ok || RemoteSwitches.rate != 0) rateApp();
    } else if (tag == kMessageBoxRedeemNotice && ok) {
        rateApp();
    } else if (tag == kMessageBoxShareHint && ok) {
        // The box is gone already: the picture is the screen under it.
        saveScreenshot();
        openShareSheet(gameId);
    }
}
