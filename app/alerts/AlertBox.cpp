#include "app/alerts/AlertBox.h"

#include <algorithm>

#include "app/base/AppStrings.h"
#include "app/base/SafeText.h"
#include "basalt/director/CCDirector.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/layers/CCScene.h"
#include "basalt/menus/CCMenu.h"
#include "basalt/menus/CCMenuItem.h"
#include "basalt/platform/text/CCTextRenderer.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/stage/CCStage.h"

using namespace basalt;

namespace {

// The frame and where its parts sit, from its centre (design points), for
// a message of up to three lines.
const CCSize kFrameSize(620, 380);
const float kTitleY = 125;
// The title's one line and the message's lines each fit their room
// (wrapped, then shrunk); each caption fits its slot of the width.
const CCSize kTitleRoom(560, 60);
const CCSize kMessageArea(560, 120);
// A longer message makes its room and the frame taller, the title going up
// and the buttons down by half of it each, so that every message is drawn
// at one type size; only past the frame's limit is it shrunk. The limit is
// the lower of a fixed height and a share of the visible height, so that
// the box stays clear of the screen's edges.
const float kMaxFrameHeight = 760;
const float kMaxVisibleShare = 0.9f;
const float kCaptionMargin = 20;
const float kCaptionHeight = 50;
const float kMessageY = 35;
const float kDividerY = -50;
const float kButtonsY = -115;
const float kTitleFontSize = 36;
const float kMessageFontSize = 28;
const char kMessageFont[] = "Verdana";
// The same scale as the message box.
const float kBoxScale = 0.8f;

}  // namespace

AlertBox* AlertBox::show(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                         Answer answer)
{
    CCScene* scene = sceneToShowOver("alert box");
    if (!scene) return nullptr;
    if (buttons.empty()) buttons.push_back(localizedString("alertok"));
    AlertBox* box = new AlertBox();
    if (!box->init(title, message, buttons, std::move(answer))) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    box->setScale(kBoxScale * menuPointScale());
    scene->addChild(box, kAlertBoxZOrder, kAlertBoxTag);
    return box;
}

float AlertBox::messageWidth(const std::string& text)
{
    // As the message's label asks it: in pixels at the content scale.
    const CCTextDriver& renderer = ccTextDriver();
    CCStage* stage = CCStage::current();
    const float scale = stage ? stage->getContentScaleFactor() : 1.0f;
    int width = 0, height = 0;
    if (!renderer.calculateStringSize ||
        !renderer.calculateStringSize(text.c_str(), kMessageFont, static_cast<int>(kMessageFontSize * scale), 0, 0,
                                      &width, &height)) {
        return 0;
    }
    return static_cast<float>(width) / scale;
}

std::string AlertBox::fileNameForMessage(const std::string& name)
{
    return shortenedFileName(name, kMessageArea.width - messageWidth(":"), messageWidth);
}

AlertBox* AlertBox::topmost()
{
    CCScene* scene = CCDirector::sharedDirector()->getRunningScene();
    CCArray* children = scene ? scene->getChildren() : nullptr;
    if (!children) return nullptr;
    // Children of one z keep the order they were added in.
    for (unsigned int i = children->count(); i > 0; --i) {
        AlertBox* box = dynamic_cast<AlertBox*>(children->objectAtIndex(i - 1));
        if (box) return box;
    }
    return nullptr;
}

bool AlertBox::init(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                    Answer answer)
{
    if (!CCLayer::init()) return false;
    m_title = title;
    m_message = message;
    m_answer = std::move(answer);
    setTouchEnabled(true);
    // Made empty: the message is measured on one line, once, for the
    // height and for the fit below, and drawn once, as it fits.
    m_pMessage = CCLabelTTF::create("", kMessageFont, kMessageFontSize);
    const CCSize messageLine = m_pMessage ? m_pMessage->measureString(message.c_str(), CCSizeZero) : CCSizeZero;
    const bool messageShows = m_pMessage && showsOnOneLine(messageLine, message.c_str());
    const float grown = m_pMessage ? extraMessageHeight(m_pMessage, message, messageLine, messageShows) : 0;
    m_frameSize = CCSize(kFrameSize.width, kFrameSize.height + grown);
    CCPoint c = addBackdropAndFrame(m_frameSize);
    CCSprite* divider = CCSprite::create("xian.png");
    if (divider) {
        divider->setPosition(CCPoint(c.x, c.y + kDividerY - grown / 2));
        divider->setScaleY(0.5f);
        addChild(divider);
    }

    m_pTitle = CCLabelTTF::create(title.c_str(), "Verdana-Bold", kTitleFontSize);
    if (m_pTitle) {
        m_pTitle->setColor(ccc3(0, 0, 0));
        m_pTitle->setPosition(CCPoint(c.x, c.y + kTitleY + grown / 2));
        fitTextInRoom(m_pTitle, kTitleRoom);
        addChild(m_pTitle);
    }
    if (m_pMessage) {
        m_pMessage->setColor(ccc3(40, 40, 40));
        m_pMessage->setPosition(CCPoint(c.x, c.y + kMessageY));
        fitTextInRoom(m_pMessage, message, CCSize(kMessageArea.width, kMessageArea.height + grown), messageLine,
                      messageShows);
        addChild(m_pMessage);
    }

    // The buttons share the width of the frame; a short upright line
    // parts neighbours, as in the message box. Each button is its slot of
    // the row between the divider and the frame's bottom edge.
    CCMenu* menu = CCMenu::createWithArray(CCArray::create());
    if (!menu) return false;
    menu->setPosition(CCPoint(c.x, c.y + kButtonsY - grown / 2));
    addChild(menu);
    const float slot = kFrameSize.width / static_cast<float>(buttons.size());
    const float rowBottom = -kFrameSize.height / 2 - kButtonsY;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const float left = -kFrameSize.width / 2 + slot * static_cast<float>(i);
        CCMenuItemLabel* item = makeBoxButton(
            buttons[i].c_str(), CCSize(slot - kCaptionMargin, kCaptionHeight), CCPoint(left + slot / 2, 0),
            CCRect(left, rowBottom, slot, kDividerY - kButtonsY - rowBottom), this, menu_selector(AlertBox::pressed));
        if (!item) continue;
        item->setTag(static_cast<int>(i));
        menu->addChild(item);
        m_buttons.push_back(item);
        CCSprite* separator = i > 0 ? CCSprite::create("xian.png") : nullptr;
        if (separator) {
            separator->setPosition(
                CCPoint(c.x - kFrameSize.width / 2 + slot * static_cast<float>(i), c.y + kButtonsY - grown / 2));
            separator->setRotation(90);
            separator->setScaleX(0.2f);
            separator->setScaleY(0.2f);
            addChild(separator);
        }
    }
    return true;
}

float AlertBox::extraMessageHeight(CCLabelTTF* label, const std::string& message, const CCSize& oneLine, bool shows)
{
    // The message's height at full size: on one line when it fits the
    // room's width, else wrapped at it.
    CCSize size = oneLine;
    if (!shows || oneLine.width > kMessageArea.width) {
        size = label->measureString(message.c_str(), CCSize(kMessageArea.width, 0));
    }
    const float needed = size.height - kMessageArea.height;
    if (!(needed > 0)) return 0;
    const float onScreen = kBoxScale * menuPointScale();
    const float visible = CCDirector::sharedDirector()->getVisibleSize().height * kMaxVisibleShare / onScreen;
    const float limit = std::max(kFrameSize.height, std::min(kMaxFrameHeight, visible));
    return std::min(needed, limit - kFrameSize.height);
}

void AlertBox::close()
{
    if (!getParent()) return;
    m_answer = nullptr;
    removeFromParentAndCleanup(true);
}

void AlertBox::pressed(CCObject* sender)
{
    CCNode* item = dynamic_cast<CCNode*>(sender);
    if (!item || !getParent()) return;
    int index = item->getTag();
    // The answer may show another alert or change the scene: the box is
    // gone first, and kept alive until the answer has run.
    Answer answer = std::move(m_answer);
    m_answer = nullptr;
    retain();
    removeFromParentAndCleanup(true);
    if (answer) answer(index);
    release();
}
