/*
 * Lays out a column of buttons in init and sends their presses through one listener, onModeButton.
 * addModeButton files each button in m_buttons under its tag, and that tag alone decides what a
 * press does. The listener stores the tag in currentGameId, then may open a web or store page, ask
 * a question in a message box, or call startGameFromMenu. The box's two callbacks come later and
 * take the game from currentGameId, so it must be set before the box is shown. pressModeButton
 * reaches the same listener from code.
 */
#include "app/launch/GameModeSelect.h"

#include "app/bridge/AppBridge.h"
#include "app/base/LayerFactory.h"
#include "app/base/AppConfig.h"
#include "app/base/AppUtils.h"
#include "app/base/GameRegistry.h"
#include "app/bridge/MyMessageBox.h"
#include "app/base/RemoteSwitches.h"
#include "basalt/base/CCArray.h"
#include "basalt/director/CCDirector.h"
#include "basalt/layers/CCScene.h"
#include "basalt/base/CCCommon.h"
#include "basalt/base/ccTextNumbers.h"
#include "basalt/view/CCEGLView.h"
#include "basalt/platform/preferences/CCUserDefault.h"
#include "basalt/sprites/CCSprite.h"
#include "extensions/GUI/Button.h"
#include "extensions/GUI/Label.h"
#include "extensions/GUI/TouchGroup.h"

using namespace basalt;

GameModeSelect* GameModeSelect::create()
{
    return createLayer<GameModeSelect>();
}

CCScene* GameModeSelect::scene()
{
    return sceneWithLayer<GameModeSelect>();
}

// Looks at the direct children of the running scene only. While a game's scene runs over the menu
// the result is null, although the menu still exists further down the stack.
GameModeSelect* GameModeSelect::running()
{
    CCScene* scene = CCDirector::sharedDirector()->getRunningScene();
    CCArray* children = scene ? scene->getChildren() : nullptr;
    if (!children) return nullptr;
    for (unsigned int i = 0; i < children->count(); ++i) {
        GameModeSelect* menu = dynamic_cast<GameModeSelect*>(children->objectAtIndex(i));
        if (menu) return menu;
    }
    return nullptr;
}

bool GameModeSelect::init()
{
    if (!CCLayer::init()) return false;
    CCDirector* director = CCDirector::sharedDirector();
    visibleSize = director->getVisibleSize();
    visibleOrigin = director->getVisibleOrigin();
    // Positions start from the visible origin, not from zero, because the no-border policy can cut
    // off part of the design area.
    float cx = visibleOrigin.x + visibleSize.width / 2;
    float cy = visibleOrigin.y + visibleSize.height / 2;
    float top = visibleOrigin.y + visibleSize.height;

    CCSprite* background = CCSprite::create("mybg2.png");
    if (background) {
        background->setPosition(CCPoint(cx, cy));
        addChild(background);
    }

    ui::Label* title = ui::Label::create();
    title->setFontName("Futura");
    title->setFontSize(40);
    title->setText(localizedString("appname"));
    title->setColor(ccc3(255, 255, 255));
    title->setPosition(CCPoint(cx, top - 50));

    // Must exist before the first addModeButton call, which adds its button to this group.
    touchGroup = ui::TouchGroup::create();
    const char* captions[3] = {"onecarmode", "twocarmode", "threecarmode"};
    for (int i = 1; i <= 3; ++i) {
        // The factor 1.5 - i puts the three rows 100 apart around the centre: i = 1 gives cy + 50,
        // i = 2 gives cy - 50 and i = 3 gives cy - 150.
        addModeButton(i, localizedString(captions[i - 1]), false, cx, cy + 100 * (1.5f - i));
    }
    touchGroup->addWidget(title);
    addChild(touchGroup);

    moreGamesButton = addModeButton(150, localizedString("mygamehome"), true, cx, visibleOrigin.y + 50);
    // Hidden but still registered, so buttonWithTag(150) finds it; onModeButton checks visibility
    // before it opens the page.
    moreGamesButton->setVisible(false);
    return true;
}

void GameModeSelect::onEnter()
{
    CCLayer::onEnter();
    // A game pushed over the menu may have set its own design resolution.
    CCEGLView::sharedOpenGLView()->setDesignResolutionSize(640, 960, kResolutionNoBorder);
    hideBannerAd();
}

ui::Button* GameModeSelect::addModeButton(int tag, const char* caption, bool alternate, float x, float y)
{
    ui::Button* button = ui::Button::create();
    button->setTouchEnabled(true);
    button->addTouchEventListener(this, toucheventselector(GameModeSelect::onModeButton));
    const char* image = alternate ? "button_bg2.png" : "button_bg.png";
    button->loadTextures(image, image, "", ui::UI_TEX_TYPE_LOCAL);
    button->setTag(tag);
    // The caption last: each change of a title with text draws it again.
    button->setTitleFontName("Futura");
    button->setTitleFontSize(35);
    button->setTitleColor(ccc3(255, 255, 255));
    button->setTitleText(caption ? caption : "");
    button->setScale(1);
    button->setPosition(CCPoint(x, y));
    touchGroup->addWidget(button);
    // The map holds plain pointers beside the touch group. A second button with the same tag would
    // take over the entry while the first stayed on the screen.
    m_buttons[tag] = button;
    return button;
}

ui::Button* GameModeSelect::buttonWithTag(int tag) const
{
    // find, unlike operator[], adds no null entry for an unknown tag.
    auto it = m_buttons.find(tag);
    return it == m_buttons.end() ? nullptr : it->second;
}

void GameModeSelect::onModeButton(CCObject* sender, ui::TouchEventType type)
{
    // A press acts as soon as the finger goes down; the later events of the same touch are
    // ignored.
    if (type != ui::TOUCH_EVENT_BEGAN) return;
    CCNode* button = dynamic_cast<CCNode*>(sender);
    if (!button) return;
    int tag = button->getTag();
    currentGameId = tag;

    if (button->isVisible()) {
        if (tag >= 101 && tag <= 103) {
            // Tags 101 to 103 index the configured ids from 0, so tag 102 reads otherAppIds[1].
            // The range test above keeps the index within 0 to 2.
            const std::string& id = AppConfig.otherAppIds[tag - 101];
            if (isStoreId(id)) {
                openAppStorePage(ccIntFromText(id.c_str()));
            } else {
                CCLog("store page of menu button %d not opened: no store id is configured", tag);
            }
        } else if (tag == 150) {
            openMoreGamesPage();
        }
    }

    if (tag == 15 || tag == 17 || tag == 19 || tag == 24) {
        if (!rateGateOpen()) {
            MyMessageBox::show(localizedString("unlocktitle2"), this, menu_selector(GameModeSelect::onMessageBoxOk),
                               menu_selector(GameModeSelect::onMessageBoxCancel), kMessageBoxRateGate);
            // The game is not started here: what follows is left to the box's callbacks, which
            // pass their answer to MyMessageBox::handleButton.
            return;
        }
    }

    if (startGameFromMenu(tag) == kGameNotBuilt) {
        CCLog("game %d is not built in this version", tag);
    }
}

void GameModeSelect::onMessageBoxOk(CCObject* sender)
{
    MyMessageBox::handleButton(sender, true, currentGameId);
}

void GameModeSelect::onMessageBoxCancel(CCObject* sender)
{
    MyMessageBox::handleButton(sender, false, currentGameId);
}

void GameModeSelect::pressModeButton(int tag)
{
    ui::Button* button = buttonWithTag(tag);
    if (!button) {
        // No button of this tag on the menu: the listener gets what a
        // touch on one would give it.
        ui::Button* stand = ui::Button::create();
        stand->setTag(tag);
        onModeButton(stand, ui::TOUCH_EVENT_BEGAN);
        return;
    }
    CCDirector* director = CCDirector::sharedDirector();
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    CCPoint world = button->getParent() ? button->getParent()->convertToWorldSpace(button->getPosition())
                                        : button->getPosition();
    CCPoint ui = director->convertToUI(world);
    const CCRect& viewport = view->getViewPortRect();
    // From the node's position to world, to UI, then to view coordinates: scaling and adding the
    // viewport's origin gives the form a real touch arrives in. With a scale of 0.5 and an origin
    // of 10, a UI x of 320 becomes 170.
    float x = ui.x * view->getScaleX() + viewport.origin.x;
    float y = ui.y * view->getScaleY() + viewport.origin.y;
    int id = 0;
    view->handleTouchesBegin(1, &id, &x, &y);
    view->handleTouchesEnd(1, &id, &x, &y);
}
