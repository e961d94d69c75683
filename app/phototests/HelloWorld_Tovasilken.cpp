/*
 * Splits a child's likeness between two parents: the base layer gathers three photos and runs the
 * wait, then its timer calls showResult, which draws one share and derives the other.
 */
#include "app/phototests/HelloWorld_Tovasilken.h"

#include <algorithm>
#include <cstdio>

#include "app/bridge/AppBridge.h"
#include "app/base/AppUtils.h"
#include "basalt/director/CCDirector.h"
#include "basalt/labels/CCLabelTTF.h"
#include "extensions/GUI/Button.h"
#include "extensions/GUI/TouchGroup.h"

using namespace basalt;

int HelloWorld_Tovasilken::s_analyses = 0;

CCScene* HelloWorld_Tovasilken::scene(int gameId)
{
    return photoTestScene<HelloWorld_Tovasilken>(gameId);
}

const PhotoTestRules& HelloWorld_Tovasilken::rules() const
{
    static const PhotoTestRules r = [] {
        PhotoTestRules rules;
        rules.photos = 3;
        rules.reviewHidesShareAndBack = false;
        rules.buttons = &kShareAndRateButtons;
        rules.shareId = 30;
        return rules;
    }();
    return r;
}

int HelloWorld_Tovasilken::dadPercent(float draw)
{
    // The cast drops the fraction, so a draw of 79.9 gives 79 and leaves 21 for the other label.
    return std::max(30, std::min(static_cast<int>(draw), 80));
}

void HelloWorld_Tovasilken::showResult(float)
{
    showInterstitialAd();
    // The base's onButton ignores presses while this overlay is visible, so hiding it lets the
    // buttons work again.
    waitingOverlay->setVisible(false);
    int dad = dadPercent(randomFloat(30, 80));
    char text[100];
    snprintf(text, sizeof text, "Dad:%d%%", dad);
    resultLabelLeft->setString(text);
    snprintf(text, sizeof text, "Mom:%d%%", 100 - dad);
    resultLabelRight->setString(text);
    resultLabelLeft->setVisible(true);
    resultLabelRight->setVisible(true);
}
