#include "app/alerts/ModalLayer.h"

#include <algorithm>
#include <string>

#include "basalt/view/CCEGLView.h"
#include "basalt/director/CCDirector.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/layers/CCScene.h"
#include "basalt/menus/CCMenu.h"
#include "basalt/base/CCCommon.h"
#include "basalt/touch/CCTouchDispatcher.h"
#include "extensions/GUI/CCScale9Sprite.h"

using namespace basalt;
using namespace basalt::extension;

float menuPointScale()
{
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    const CCSize& frame = view->getFrameSize();
    float pointsNow = view->getScaleX();
    if (!(frame.width > 0) || !(frame.height > 0) || !(pointsNow > 0)) return 1;
    // Pixels per point under the menus' no-border design: the larger of
    // the two ratios, so that the design covers the window.
    float menuPixels = std::max(frame.width / kMenuDesignWidth, frame.height / kMenuDesignHeight);
    return menuPixels / pointsNow;
}

namespace {

// Over the layers of the scene it is shown over; the alerts stand higher.
const int kModalLayerZOrder = 200;

// The scale at which a label of the size fits the room, at most 1.
float scaleToFit(const CCSize& size, const CCSize& room)
{
    float scale = 1;
    if (size.width > room.width) scale = room.width / size.width;
    if (size.height * scale > room.height) scale = room.height / size.height;
    return scale;
}

}  // namespace

bool showsOnOneLine(const CCSize& oneLine, const char* text)
{
    // A line too long for any texture is drawn as nothing and measures 0.
    return oneLine.width > 0 || !text || !*text;
}

void fitTextInRoom(CCLabelTTF* label, const CCSize& room)
{
    if (!label) return;
    const char* text = label->getString();
    const CCSize oneLine = label->measureString(text, CCSizeZero);
    fitTextInRoom(label, text, room, oneLine, showsOnOneLine(oneLine, text));
}

void fitTextInRoom(CCLabelTTF* label, const std::string& text, const CCSize& room, const CCSize& oneLineSize,
                   bool oneLine)
{
    if (!label || !(room.width > 0) || !(room.height > 0)) return;
    // The layout is chosen from measures, and the label takes the text last:
    // each layout it takes while it holds a text draws the whole text into
    // a texture.
    const float lineScale = scaleToFit(oneLineSize, room);
    if (lineScale < 1 || !oneLine) {
        label->setHorizontalAlignment(kCCTextAlignmentCenter);
        // Height 0: as many lines as the wrapped text needs, none dropped.
        const CCSize wrapped(room.width, 0);
        const float wrappedScale = scaleToFit(label->measureString(text.c_str(), wrapped), room);
        // A line a little too wide reads better a little smaller than
        // wrapped into lines that must then shrink more.
        if (oneLine && wrappedScale < lineScale) {
            label->setDimensions(CCSizeZero);
            label->setScale(lineScale);
        } else {
            label->setDimensions(wrapped);
            label->setScale(wrappedScale);
        }
    } else {
        label->setDimensions(CCSizeZero);
        label->setScale(1);
    }
    label->setString(text.c_str());
}

CCMenuItemLabel* makeBoxButton(const char* caption, const CCSize& room, const CCPoint& captionAt, const CCRect& area,
                               CCObject* target, SEL_MenuHandler handler)
{
    CCLabelTTF* label = CCLabelTTF::create(caption ? caption : "", "Verdana-Bold", 35);
    if (!label) return nullptr;
    label->setColor(ccc3(0, 0, 0));
    fitTextInRoom(label, room);
    CCMenuItemLabel* item = CCMenuItemLabel::create(label, target, handler);
    if (!item) return nullptr;
    // A menu answers a press inside an item's size: the item spans the
    // whole button the player sees, not only its caption, which it set by
    // its corner and which goes back to its place, scaled about its centre.
    item->setContentSize(area.size);
    item->setPosition(CCPoint(area.getMinX() + area.size.width / 2, area.getMinY() + area.size.height / 2));
    label->setAnchorPoint(CCPoint(0.5f, 0.5f));
    label->setPosition(CCPoint(captionAt.x - area.getMinX(), captionAt.y - area.getMinY()));
    return item;
}

void ModalLayer::registerWithTouchDispatcher()
{
    CCDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kCCMenuHandlerPriority, true);
}

bool ModalLayer::ccTouchBegan(CCTouch*, CCEvent*)
{
    return true;
}

void ModalLayer::ccTouchMoved(CCTouch*, CCEvent*) {}

void ModalLayer::ccTouchEnded(CCTouch*, CCEvent*) {}

void ModalLayer::addOverScene(CCScene* scene, ModalLayer* box, int tag)
{
    scene->addChild(box, kModalLayerZOrder, tag);
}

CCScene* ModalLayer::sceneToShowOver(const char* what)
{
    CCScene* scene = CCDirector::sharedDirector()->getRunningScene();
    if (!scene) CCLog("%s refused: no scene is running", what);
    return scene;
}

CCPoint ModalLayer::addBackdropAndFrame(const CCSize& frameSize)
{
    CCDirector* director = CCDirector::sharedDirector();
    CCPoint origin = director->getVisibleOrigin();
    CCSize size = director->getVisibleSize();
    CCPoint c(origin.x + size.width / 2, origin.y + size.height / 2);
    CCScale9Sprite* backdrop = CCScale9Sprite::create("black.png");
    if (backdrop) {
        backdrop->setPreferredSize(CCSize(2000, 2000));
        backdrop->setOpacity(125);
        backdrop->setPosition(c);
        addChild(backdrop);
    }
    CCScale9Sprite* frame = CCScale9Sprite::create("kuang.png");
    if (frame) {
        frame->setPreferredSize(frameSize);
        frame->setPosition(c);
        addChild(frame);
    }
    return c;
}
