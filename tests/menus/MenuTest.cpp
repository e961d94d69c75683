// Menus driven through the platform view and the touch dispatcher: which
// item a touch selects and activates as it begins, moves, ends or is
// cancelled; disabled items and menus; menus under moved or hidden
// parents; and what label and image items show while pressed or disabled.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "basalt/labels/CCLabelTTF.h"
#include "basalt/layers/CCLayer.h"
#include "basalt/layers/CCScene.h"
#include "basalt/math/kmGLMatrix.h"
#include "basalt/menus/CCMenu.h"
#include "basalt/platform/image/CCImage.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/support/CCPointExtension.h"
#include "basalt/touch/CCTouchDispatcher.h"
#include "director/DirectorFixture.h"
#include "support/SyntheticTouch.h"
#include "touch/UnderneathLayer.h"
#include "support/TestFiles.h"
#include "textures/TextureTestSupport.h"

using namespace basalt;
using namespace basalt::test;

namespace {

// Writes "<item name>" for each activation.
class Listener : public CCObject
{
public:
    void onItem(CCObject* sender)
    {
        CCNode* node = static_cast<CCNode*>(sender);
        fired.push_back(node->getTag());
        if (onFire) onFire(sender);
    }
    std::vector<int> fired;
    std::function<void(CCObject*)> onFire;
};

// A solid-colour sprite of the given size.
CCSprite* box(float w, float h, uint8_t r, uint8_t g, uint8_t b)
{
    CCImage image;
    std::vector<uint8_t> px = solid(4, 4, r, g, b, 255);
    image.initWithImageData(px.data(), (int)px.size(), CCImage::kFmtRawData, 4, 4, 8);
    CCTexture2D* texture = new CCTexture2D();
    texture->initWithImage(&image);
    texture->autorelease();
    CCSprite* sprite = CCSprite::createWithTexture(texture);
    sprite->setScaleX(w / 4);
    sprite->setScaleY(h / 4);
    // The item takes the image's content size: give it the drawn size.
    sprite->setContentSize(CCSizeMake(4, 4));
    return sprite;
}

// A plain item of the given size, centred at a point of the menu's space.
CCMenuItem* plainItem(Listener* listener, int tag, CCPoint centre, CCSize size = CCSizeMake(100, 60))
{
    CCMenuItem* item = new CCMenuItem();
    item->initWithTarget(listener, menu_selector(Listener::onItem));
    item->autorelease();
    item->setContentSize(size);
    item->setPosition(centre);
    item->setTag(tag);
    return item;
}

class MenuTest : public DirectorTest
{
protected:
    void SetUp() override
    {
        DirectorTest::SetUp();
        listener = new Listener();
        touches.reset(new SyntheticTouches(view));
        root = CCScene::create();
        below = Underneath::make();
        root->addChild(below);
        // Items 1 and 2 side by side; the menu's origin is the screen
        // centre (320, 480), so item 1 spans GL x 120..220, y 450..510 and
        // item 2 x 420..520.
        item1 = plainItem(listener, 1, ccp(-150, 0));
        item2 = plainItem(listener, 2, ccp(150, 0));
        menu = CCMenu::create(item1, item2, nullptr);
        root->addChild(menu);
        director->runWithScene(root);
        frame();
    }
    void TearDown() override
    {
        touches.reset();
        listener->release();
        DirectorTest::TearDown();
    }

    // View coordinates have their origin at the top left.
    void begin(float x, float y, int id = 0) { touches->begin(id, x, 960 - y); }
    void move(float x, float y, int id = 0) { touches->move(id, x, 960 - y); }
    void end(float x, float y, int id = 0) { touches->end(id, x, 960 - y); }
    void cancel(float x, float y, int id = 0) { touches->cancel(id, x, 960 - y); }

    Listener* listener = nullptr;
    std::unique_ptr<SyntheticTouches> touches;
    CCScene* root = nullptr;
    Underneath* below = nullptr;
    CCMenu* menu = nullptr;
    CCMenuItem* item1 = nullptr;
    CCMenuItem* item2 = nullptr;
};

const CCPoint kIn1 = ccp(170, 480), kIn2 = ccp(470, 480), kOut = ccp(320, 700);

}  // namespace

// Scripts of one touch, and what they select and fire.
TEST_F(MenuTest, TouchesSelectAndFireTheItemUnderTheFinger)
{
    struct Step
    {
        char phase;  // b(egin), m(ove), e(nd), c(ancel)
        CCPoint at;
        int selectedAfter;  // tag of the item selected after the step, 0 none
    };
    struct Case
    {
        const char* what;
        std::vector<Step> steps;
        std::vector<int> fired;
        int belowBegan;
    };
    const std::vector<Case> cases = {
        {"tap on 1", {{'b', kIn1, 1}, {'e', kIn1, 0}}, {1}, 0},
        {"begin on 1, end outside", {{'b', kIn1, 1}, {'m', kOut, 0}, {'e', kOut, 0}}, {}, 0},
        {"out and back in", {{'b', kIn1, 1}, {'m', kOut, 0}, {'m', kIn1, 1}, {'e', kIn1, 0}}, {1}, 0},
        {"begin on 1, end on 2", {{'b', kIn1, 1}, {'m', kIn2, 2}, {'e', kIn2, 0}}, {2}, 0},
        {"cancelled", {{'b', kIn1, 1}, {'c', kIn1, 0}}, {}, 0},
        {"begin outside", {{'b', kOut, 0}, {'m', kIn1, 0}, {'e', kIn1, 0}}, {}, 1},
    };
    for (const Case& c : cases) {
        listener->fired.clear();
        below->began = 0;
        for (const Step& s : c.steps) {
            switch (s.phase) {
            case 'b': begin(s.at.x, s.at.y); break;
            case 'm': move(s.at.x, s.at.y); break;
            case 'e': end(s.at.x, s.at.y); break;
            case 'c': cancel(s.at.x, s.at.y); break;
            }
            EXPECT_EQ(item1->isSelected(), s.selectedAfter == 1) << c.what << ", step " << s.phase;
            EXPECT_EQ(item2->isSelected(), s.selectedAfter == 2) << c.what << ", step " << s.phase;
        }
        EXPECT_EQ(listener->fired, c.fired) << c.what;
        EXPECT_EQ(below->began, c.belowBegan) << c.what;
        EXPECT_EQ(menu->getState(), kCCMenuStateWaiting) << c.what;
    }
}

TEST_F(MenuTest, OneTouchAtATime)
{
    begin(kIn1.x, kIn1.y, 0);
    begin(kIn2.x, kIn2.y, 1);  // not claimed by the menu: the layer below gets it
    EXPECT_EQ(below->began, 1);
    EXPECT_FALSE(item2->isSelected());
    end(kIn2.x, kIn2.y, 1);
    end(kIn1.x, kIn1.y, 0);
    EXPECT_EQ(listener->fired, std::vector<int>{1});
}

TEST_F(MenuTest, DisabledItemsAndMenusTakeNoTouch)
{
    item1->setEnabled(false);
    begin(kIn1.x, kIn1.y);
    end(kIn1.x, kIn1.y);
    EXPECT_TRUE(listener->fired.empty());
    EXPECT_EQ(below->began, 1);
    item1->setEnabled(true);

    // A disabled menu ignores new touches ...
    menu->setEnabled(false);
    begin(kIn1.x, kIn1.y);
    end(kIn1.x, kIn1.y);
    EXPECT_TRUE(listener->fired.empty());
    EXPECT_EQ(below->began, 2);

    // ... but one it already tracks runs to its end.
    menu->setEnabled(true);
    begin(kIn1.x, kIn1.y);
    menu->setEnabled(false);
    end(kIn1.x, kIn1.y);
    EXPECT_EQ(listener->fired, std::vector<int>{1});
    menu->setEnabled(true);

    // An invisible item is not hit either.
    item2->setVisible(false);
    begin(kIn2.x, kIn2.y);
    end(kIn2.x, kIn2.y);
    EXPECT_EQ(listener->fired, std::vector<int>{1});
}

TEST_F(MenuTest, HiddenOrMovedParentsAreFollowed)
{
    // The menu inside a layer that is moved: items move with it.
    menu->retain();
    menu->removeFromParent();
    CCLayer* holder = CCLayer::create();
    root->addChild(holder);
    holder->addChild(menu);
    menu->release();
    holder->setPosition(ccp(0, 200));
    begin(kIn1.x, kIn1.y);
    end(kIn1.x, kIn1.y);
    EXPECT_TRUE(listener->fired.empty()) << "the item is no longer there";
    begin(kIn1.x, kIn1.y + 200);
    end(kIn1.x, kIn1.y + 200);
    EXPECT_EQ(listener->fired, std::vector<int>{1});

    // Scaled parents scale the hit area: a touch near the edge of item 1
    // as drawn hits, one just beyond the scaled-down edge does not.
    holder->setPosition(CCPointZero);
    holder->setScale(0.5f);
    const CCPoint nearEdge = item1->convertToWorldSpace(ccp(95, 30));
    const CCPoint beyond = item1->convertToWorldSpace(ccp(110, 30));
    begin(beyond.x, beyond.y);
    end(beyond.x, beyond.y);
    EXPECT_EQ(listener->fired, (std::vector<int>{1}));
    begin(nearEdge.x, nearEdge.y);
    end(nearEdge.x, nearEdge.y);
    EXPECT_EQ(listener->fired, (std::vector<int>{1, 1}));
    holder->setScale(1);

    // Any invisible ancestor hides the menu from touches.
    holder->setVisible(false);
    begin(kIn1.x, kIn1.y);
    end(kIn1.x, kIn1.y);
    EXPECT_EQ(listener->fired, (std::vector<int>{1, 1}));
    holder->setVisible(true);
    menu->setVisible(false);
    begin(kIn1.x, kIn1.y);
    end(kIn1.x, kIn1.y);
    EXPECT_EQ(listener->fired, (std::vector<int>{1, 1}));
}

TEST_F(MenuTest, OverlappingItemsGoToTheEarlierChild)
{
    CCMenuItem* over = plainItem(listener, 3, ccp(-150, 0));
    menu->addChild(over, -1);  // lower z: earlier in the children array
    frame();                   // the visit sorts the children
    begin(kIn1.x, kIn1.y);
    end(kIn1.x, kIn1.y);
    EXPECT_EQ(listener->fired, std::vector<int>{3});
}

// The selected item leaving, by removal or by the menu leaving the stage,
// ends the touch without firing; nothing reaches a freed item.
TEST_F(MenuTest, RemovedItemsAndExitsEndTheTouchQuietly)
{
    begin(kIn1.x, kIn1.y);
    menu->removeChild(item1, true);
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    end(kIn1.x, kIn1.y);
    EXPECT_TRUE(listener->fired.empty());

    begin(kIn2.x, kIn2.y);
    menu->removeAllChildren();
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    end(kIn2.x, kIn2.y);
    EXPECT_TRUE(listener->fired.empty());

    CCMenuItem* item3 = plainItem(listener, 3, ccp(-150, 0));
    menu->addChild(item3);
    begin(kIn1.x, kIn1.y);
    EXPECT_TRUE(item3->isSelected());
    menu->onExit();
    EXPECT_FALSE(item3->isSelected());
    EXPECT_EQ(menu->getState(), kCCMenuStateWaiting);
    menu->onEnter();
    cancel(kIn1.x, kIn1.y);
}

// An item whose activation takes the menu off the stage (closing a dialog)
// ends the touch safely.
TEST_F(MenuTest, ActivationMayRemoveTheMenu)
{
    listener->onFire = [this](CCObject*) { menu->removeFromParent(); };
    begin(kIn1.x, kIn1.y);
    end(kIn1.x, kIn1.y);
    EXPECT_EQ(listener->fired, std::vector<int>{1});
}

TEST_F(MenuTest, CreatedAroundTheScreenCentre)
{
    EXPECT_TRUE(menu->getPosition().equals(ccp(320, 480)));
    EXPECT_TRUE(menu->getContentSize().equals(CCSizeMake(640, 960)));
    EXPECT_TRUE(menu->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(menu->getTouchPriority(), kCCMenuHandlerPriority);
    EXPECT_EQ(item1->getZOrder(), 0);
    EXPECT_EQ(item2->getZOrder(), 1);
    EXPECT_TRUE(item1->rect().equals(CCRectMake(-200, -30, 100, 60)));

    CCMenu* empty = CCMenu::create(nullptr, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getChildrenCount(), 0u);
    EXPECT_TRUE(empty->isEnabled());
}

// ---------------------------------------------------------------- items

class MenuItemTest : public MenuTest
{
protected:
    // Draws the running scene as a frame does, without the swap.
    Pixel drawAndRead(float x, float y)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        kmGLPushMatrix();
        root->visit();
        kmGLPopMatrix();
        return HeadlessGL::instance().readPixel((int)x, (int)y);
    }
};

// An image item shows its pressed image while a touch inside it is down,
// and fires when the touch ends there; a touch outside changes nothing.
TEST_F(MenuItemTest, ImageItemHighlightsAndActivates)
{
    CCMenuItemSprite* item = CCMenuItemSprite::create(box(100, 60, 255, 0, 0), box(100, 60, 0, 255, 0),
                                                      box(100, 60, 80, 80, 80), listener,
                                                      menu_selector(Listener::onItem));
    ASSERT_NE(item, nullptr);
    item->setTag(7);
    item->setPosition(ccp(0, -200));  // GL x 270..370, y 250..310
    menu->addChild(item);
    const CCPoint inside = ccp(320, 280), outside = ccp(320, 330);

    EXPECT_EQ(drawAndRead(inside.x, inside.y).r, 255);

    begin(outside.x, outside.y);
    EXPECT_EQ(drawAndRead(inside.x, inside.y).r, 255) << "a touch outside does not highlight";
    end(outside.x, outside.y);
    EXPECT_TRUE(listener->fired.empty());

    begin(inside.x, inside.y);
    Pixel pressed = drawAndRead(inside.x, inside.y);
    EXPECT_EQ(pressed.g, 255);
    EXPECT_EQ(pressed.r, 0);
    end(inside.x, inside.y);
    EXPECT_EQ(drawAndRead(inside.x, inside.y).r, 255);
    EXPECT_EQ(listener->fired, std::vector<int>{7});

    item->setEnabled(false);
    EXPECT_EQ(drawAndRead(inside.x, inside.y).r, 80);
    begin(inside.x, inside.y);
    end(inside.x, inside.y);
    EXPECT_EQ(listener->fired, std::vector<int>{7});
}

TEST_F(MenuItemTest, ImageVisibilityByState)
{
    struct Case
    {
        bool withSelected, withDisabled;
        std::function<void(CCMenuItemSprite*)> act;
        // Expected visibility of normal, selected, disabled.
        bool normal, selected, disabled;
    };
    const std::vector<Case> cases = {
        {true, true, [](CCMenuItemSprite* i) { i->selected(); }, false, true, false},
        {false, true, [](CCMenuItemSprite* i) { i->selected(); }, true, false, false},
        {true, true, [](CCMenuItemSprite* i) { i->setEnabled(false); }, false, false, true},
        {true, false, [](CCMenuItemSprite* i) { i->setEnabled(false); }, true, false, false},
        {true, true,
         [](CCMenuItemSprite* i) {
             i->selected();
             i->unselected();
         },
         true, false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        CCSprite* normal = box(10, 10, 255, 0, 0);
        CCSprite* selected = c.withSelected ? box(10, 10, 0, 255, 0) : nullptr;
        CCSprite* disabled = c.withDisabled ? box(10, 10, 0, 0, 255) : nullptr;
        CCMenuItemSprite* item = CCMenuItemSprite::create(normal, selected, disabled, nullptr, nullptr);
        ASSERT_NE(item, nullptr);
        c.act(item);
        EXPECT_EQ(normal->isVisible(), c.normal) << "case " << n;
        if (selected) {
            EXPECT_EQ(selected->isVisible(), c.selected) << "case " << n;
        }
        if (disabled) {
            EXPECT_EQ(disabled->isVisible(), c.disabled) << "case " << n;
        }
        ++n;
    }
}

TEST_F(MenuItemTest, ImagesChangeOnlyInTheirOwnRole)
{
    CCSprite* normal = box(10, 10, 255, 0, 0);
    CCSprite* selected = box(10, 10, 0, 255, 0);
    CCMenuItemSprite* item = CCMenuItemSprite::create(normal, selected, nullptr, nullptr, nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getChildByTag(kNormalTag), normal);
    EXPECT_EQ(item->getChildByTag(kSelectedTag), selected);
    EXPECT_TRUE(normal->getAnchorPoint().equals(CCPointZero));
    EXPECT_TRUE(item->getContentSize().equals(CCSizeMake(4, 4)));

    // The normal image can be replaced but not removed.
    item->setNormalImage(nullptr);
    EXPECT_EQ(item->getNormalImage(), normal);
    // The same image again, or one held in another role, changes nothing.
    item->setSelectedImage(selected);
    item->setDisabledImage(selected);
    EXPECT_EQ(item->getSelectedImage(), selected);
    EXPECT_EQ(item->getDisabledImage(), nullptr);
    EXPECT_EQ(selected->getParent(), item);

    CCSprite* bigger = box(10, 10, 9, 9, 9);
    bigger->setContentSize(CCSizeMake(20, 8));
    item->setNormalImage(bigger);
    EXPECT_EQ(normal->getParent(), nullptr);
    EXPECT_TRUE(item->getContentSize().equals(CCSizeMake(20, 8)));
    item->setSelectedImage(nullptr);
    EXPECT_EQ(item->getSelectedImage(), nullptr);
    EXPECT_EQ(selected->getParent(), nullptr);
}

TEST_F(MenuItemTest, ImageItemsFromFiles)
{
    TempDir dir;
    ASSERT_TRUE(writePNG(dir.file("n.png"), 8, 6, solid(8, 6, 255, 0, 0, 255)));
    ASSERT_TRUE(writePNG(dir.file("s.png"), 8, 6, solid(8, 6, 0, 255, 0, 255)));
    CCMenuItemImage* item = CCMenuItemImage::create(dir.file("n.png").c_str(), dir.file("s.png").c_str(), listener,
                                                    menu_selector(Listener::onItem));
    ASSERT_NE(item, nullptr);
    EXPECT_NE(item->getNormalImage(), nullptr);
    EXPECT_NE(item->getSelectedImage(), nullptr);
    EXPECT_EQ(item->getDisabledImage(), nullptr);
    EXPECT_TRUE(item->getContentSize().equals(CCSizeMake(8, 6)));

    // A missing file gives no image, not a failure.
    CCMenuItemImage* partial = CCMenuItemImage::create(dir.file("n.png").c_str(), dir.file("none.png").c_str(),
                                                       listener, menu_selector(Listener::onItem));
    ASSERT_NE(partial, nullptr);
    EXPECT_EQ(partial->getSelectedImage(), nullptr);

    CCMenuItemImage* bare = new CCMenuItemImage();
    EXPECT_TRUE(bare->init());
    EXPECT_EQ(bare->getNormalImage(), nullptr);
    bare->release();
}

// A label item zooms to 1.2 times its scale while pressed, back when
// released, and restores its scale before it fires.
TEST_F(MenuItemTest, LabelItemZoomsAndTints)
{
    CCLabelTTF* label = CCLabelTTF::create("Play", "DejaVu Sans", 30);
    ASSERT_NE(label, nullptr);
    label->setColor(ccc3(200, 100, 50));
    CCMenuItemLabel* item = CCMenuItemLabel::create(label, listener, menu_selector(Listener::onItem));
    ASSERT_NE(item, nullptr);
    item->setTag(9);
    EXPECT_TRUE(item->getContentSize().equals(label->getContentSize()));
    EXPECT_TRUE(label->getAnchorPoint().equals(CCPointZero));
    item->setPosition(ccp(0, -200));
    menu->addChild(item);

    float seenScale = 0;
    listener->onFire = [&](CCObject*) { seenScale = item->getScale(); };
    item->setScale(2);
    // The zoom is a 0.1 s scale action; its first frame only starts its clock.
    auto tick = [](float dt) { CCDirector::sharedDirector()->getScheduler()->update(dt); };
    auto settle = [&] {
        tick(0);
        tick(0.2f);
    };
    begin(320, 280);
    EXPECT_TRUE(item->isSelected());
    settle();
    EXPECT_FLOAT_EQ(item->getScale(), 2.4f);
    move(320, 700);
    settle();
    EXPECT_FLOAT_EQ(item->getScale(), 2.0f);
    move(320, 280);
    tick(0);
    tick(0.05f);
    EXPECT_FLOAT_EQ(item->getScale(), 2.2f);
    settle();
    EXPECT_FLOAT_EQ(item->getScale(), 2.4f);
    end(320, 280);
    EXPECT_EQ(listener->fired, std::vector<int>{9});
    EXPECT_FLOAT_EQ(seenScale, 2.0f);
    EXPECT_FLOAT_EQ(item->getScale(), 2.0f);

    // Disabled: tinted grey, pressed and activated no more; enabled again:
    // the colour it had.
    item->setEnabled(false);
    EXPECT_EQ(label->getColor().r, 126);
    EXPECT_EQ(label->getColor().g, 126);
    item->selected();
    EXPECT_FLOAT_EQ(item->getScale(), 2.0f);
    item->activate();
    EXPECT_EQ(listener->fired, std::vector<int>{9});
    item->setEnabled(true);
    EXPECT_EQ(label->getColor().r, 200);
    EXPECT_EQ(label->getColor().g, 100);

    // A new label replaces the old one as the child.
    CCLabelTTF* other = CCLabelTTF::create("Quit", "DejaVu Sans", 30);
    item->setLabel(other);
    EXPECT_EQ(item->getLabel(), other);
    EXPECT_EQ(label->getParent(), nullptr);
    EXPECT_EQ(other->getParent(), item);
}

TEST_F(MenuItemTest, ItemActivatesOnlyWhenEnabledWithAListener)
{
    CCMenuItem* item = plainItem(listener, 4, CCPointZero);
    item->activate();
    EXPECT_EQ(listener->fired, std::vector<int>{4});
    item->setEnabled(false);
    item->activate();
    EXPECT_EQ(listener->fired, std::vector<int>{4});

    CCMenuItem* silent = new CCMenuItem();
    silent->initWithTarget(nullptr, nullptr);
    silent->activate();  // nothing to call
    silent->release();
}
