/*
 * Shows a number that a one-second timer lowers until it falls below zero, then replaces the
 * running scene with a new menu scene. init sets the counter, builds the label and starts the
 * timer; tick does the rest and shares m_countdown and countdownLabel with it.
 */
#include "app/launch/GameStart.h"

#include <cstdio>

#include "app/bridge/AppBridge.h"
#include "app/base/LayerFactory.h"
#include "app/launch/GameModeSelect.h"
#include "basalt/director/CCDirector.h"
#include "basalt/layers/CCScene.h"
#include "basalt/view/CCEGLView.h"
#include "basalt/sprites/CCSprite.h"
#include "extensions/GUI/Label.h"
#include "extensions/GUI/TouchGroup.h"

using namespace basalt;

GameStart* GameStart::create()
{
    return createLayer<GameStart>();
}

CCScene* GameStart::scene()
{
    return sceneWithLayer<GameStart>();
}

bool GameStart::init()
{
    if (!CCLayer::init()) return false;
    CCDirector* director = CCDirector::sharedDirector();
    visibleSize = director->getVisibleSize();
    visibleOrigin = director->getVisibleOrigin();
    CCPoint centre(visibleOrigin.x + visibleSize.width / 2, visibleOrigin.y + visibleSize.height / 2);

    CCSprite* background = CCSprite::create("mybg2.png");
    if (background) {
        background->setPosition(centre);
        background->setScale(1.5f);
        addChild(background);
    }

    // The label starts at 2; the first two ticks show 1 and 0, and the third reaches -1 and
    // leaves.
    m_countdown = 2;
    countdownLabel = ui::Label::create();
    char text[16];
    snprintf(text, sizeof text, "%d", m_countdown);
    countdownLabel->setFontName("Arial");
    countdownLabel->setFontSize(200);
    countdownLabel->setText(text);
    countdownLabel->setColor(ccc3(255, 255, 255));
    countdownLabel->setPosition(centre);

    touchGroup = ui::TouchGroup::create();
    touchGroup->addWidget(countdownLabel);
    addChild(touchGroup);

    hideBannerAd();
    schedule(schedule_selector(GameStart::tick), 1.0f);
    return true;
}

void GameStart::onEnter()
{
    CCLayer::onEnter();
    // Runs after init has already placed everything, so the layout relies on the resolution in
    // force when the layer was made.
    CCEGLView::sharedOpenGLView()->setDesignResolutionSize(640, 960, kResolutionNoBorder);
}

void GameStart::tick(float)
{
    m_countdown -= 1;
    if (m_countdown < 0) {
        // Stops the timer first, so that no further tick can replace the scene a second time.
        unscheduleAllSelectors();
        CCDirector::sharedDirector()->replaceScene(GameModeSelect::scene());
        return;
    }
    char text[16];
    snprintf(text, sizeof text, "%d", m_countdown);
    countdownLabel->setText(text);
}
