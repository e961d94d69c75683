#include "app/phototests/HelloWorld_Tovasilken.h"

#include <algorithm>
#include <cstdio>

#include "app/AppBridge.h"
#include "app/AppUtils.h"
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
        rules.shareAndRate = true;
        rules.shareId = 30;
        return rules;
    }();
    return r;
}

int HelloWorld_Tovasilken::dadPercent(float draw)
{
    return std::max(30, std::min(static_cast<int>(draw), 80));
}

bool HelloWorld_Tovasilken::onOwnButton(int tag)
{
    if (tag == 22) {
        currentSlot = 2;
        // Beside the child frame: below it the album and camera would
        // cover the analyse and share buttons.
        pickerGroup->setPosition(CCPoint(screenCenter.x + 215, frameLowerY - 30));
        pickerGroup->setVisible(true);
        return true;
    }
    if (tag != 6) return false;
    if (slotFilled[0] && slotFilled[1] && slotFilled[2]) {
        analysisCount() += 1;
        waitingOverlay->setVisible(true);
        scheduleOnce(schedule_selector(HelloWorld_Tovasilken::showResult), 2.0f);
    }
    return true;
}

void HelloWorld_Tovasilken::showResult(float)
{
    showInterstitialAd();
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
