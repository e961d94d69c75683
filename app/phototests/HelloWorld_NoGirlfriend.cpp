/*
 * Gives a picked photo a verdict drawn from random numbers; the picture itself is not examined.
 * setPickedPhoto puts the photo in the frame, hides the last verdict and marks the slot filled.
 * showResult draws an index k that picks the comment and also sets the range of the figures, so
 * words and numbers agree. The visibility of resultPanel doubles as state: awaitsNewPhoto reads it
 * to tell whether the present photo already has its verdict.
 */
#include "app/phototests/HelloWorld_NoGirlfriend.h"

#include <algorithm>

#include "app/bridge/AppBridge.h"
#include "app/base/AppConfig.h"
#include "app/base/AppUtils.h"
#include "app/base/GameRandom.h"
#include "app/base/GameRegistry.h"
#include "app/bridge/MyMessageBox.h"
#include "app/base/RemoteSwitches.h"
#include "app/base/SafeText.h"
#include "basalt/actions/CCActionInterval.h"
#include "basalt/actions/CCScaleTo.h"
#include "basalt/director/CCDirector.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/layers/CCScene.h"
#include "basalt/application/CCApplication.h"
#include "basalt/platform/preferences/CCUserDefault.h"
#include "basalt/sprites/CCSprite.h"
#include "extensions/GUI/Button.h"
#include "extensions/GUI/TouchGroup.h"

using namespace basalt;

int HelloWorld_NoGirlfriend::s_analyses = 0;

namespace {

// Ordered from scorn to praise, the last four being compliments, because showResult gives a higher
// k higher figures. The count of 12 is tied to the clamp in comment() and to the draw and the
// 8-point step in showResult.
const char* const kChineseComments[12] = {
    "老实说，你整容失败过几次？",  "看你的长相就知道你被鬼吓过!", "你干嘛用屁股挡住脸啊！",
    "长得真有创意，活得真有勇气!", "你长的很野兽派嘛！！",        "我也不想打击你了。",
    "长的飞沙走石 鬼斧神工 ",      "长的很科幻,长的很抽象!",      "玉树临风,一表人才",
    "气宇轩昂,风度翩翩",           "貌若潘安,气度不凡",           "英俊潇洒,风流倜傥"};
const float kTitleFontSize = 50;
// The photo's frame, shown smaller and raised, with the album and camera
// buttons either side under the title.
const float kFrameRise = 50;
// Equals the factor pickedPhotoScale applies for id 29, so photo and frame shrink alike; change
// both together.
const float kFrameScale = 0.8f;
const float kPickerDrop = 150;
const float kPickerSpread = 80;
// The verdict box over the photo: the comment above the figures.
const float kBoxOffset = -30;
const float kCommentOffset = 10;
const float kFigureOffset = -50;
const float kResultFontSize = 30;

// Also from lowest to highest, one comment for each 25 points of the figure.
const char* const kComments[4] = {"you are not very handsome.", "you looks not handsome.", "a little handsome.",
                                  "very handsome."};

}  // namespace

CCScene* HelloWorld_NoGirlfriend::scene(int gameId)
{
    return photoTestScene<HelloWorld_NoGirlfriend>(gameId);
}

const PhotoTestRules& HelloWorld_NoGirlfriend::rules() const
{
    // One photo; no rate box, no first-use hint: the verdict is drawn
    // here, not picked from a set of pictures.
    static const PhotoTestRules r = [] {
        PhotoTestRules x;
        x.pickerFromFrame = false;
        x.buttons = &kShareAndRateButtons;
        x.reviewHidesShareAndBack = false;
        x.shareId = 29;
        x.shareHintAt = 2;
        return x;
    }();
    return r;
}

// Clamps k to the list in use, so an index outside it gives the first or last entry: 12 becomes 11
// in Chinese and 3 otherwise.
const char* HelloWorld_NoGirlfriend::comment(bool chinese, int k)
{
    if (chinese) return kChineseComments[std::max(0, std::min(k, 11))];
    return kComments[std::max(0, std::min(k, 3))];
}

// The Chinese text takes two numbers and the other text one, so b is dropped when chinese is
// false.
std::string HelloWorld_NoGirlfriend::figures(const char* format, bool chinese, double a, double b)
{
    return chinese ? formatWithTwoFloats(format, a, b, 100) : formatWithFloat(format, a, 100);
}

bool HelloWorld_NoGirlfriend::init(int id)
{
    if (!initGame(id)) return false;
    addBackground();
    addPhotoButtons();
    addResultPanel();
    addPhotoTestTitle(this, kTitleFontSize);
    addTextButtons();
    // Kept as a pointer because showResult animates this button with every verdict.
    shareButton = button(PhotoButton::Share);
    addPhotoLayers();
    showBannerAd();
    return true;
}

void HelloWorld_NoGirlfriend::addBackground()
{
    if (CCSprite* background = CCSprite::create("howoldbg.png")) {
        background->setPosition(screenCenter);
        addChild(background);
    }
}

void HelloWorld_NoGirlfriend::addPhotoButtons()
{
    mainGroup = ui::TouchGroup::create();
    addChild(mainGroup);
    // A button used as a picture: its touch is turned off, and its tag lets setPickedPhoto find it
    // again to cover the placeholder.
    ui::Button* frame = makeButton("facebg2.png", kFrameButtonTag, screenCenter + CCPoint(0, kFrameRise));
    frame->setTouchEnabled(false);
    frame->setScale(kFrameScale);
    mainGroup->addWidget(frame);

    pickerGroup = ui::TouchGroup::create();
    pickerGroup->setPosition(CCPoint(screenCenter.x, visibleTop() - kPickerDrop));
    mainGroup->addChild(pickerGroup, 2);
    addPickerButtons(kPickerSpread);
}

void HelloWorld_NoGirlfriend::addResultPanel()
{
    const float cx = screenCenter.x, cy = screenCenter.y;
    resultPanel = CCLayer::create();
    resultPanel->setVisible(false);
    // One step above the photo, which setPickedPhoto adds at 3, so the verdict is drawn over it.
    addChild(resultPanel, 4);
    if (CCSprite* box = CCSprite::create("kuang2.png")) {
        box->setPosition(CCPoint(cx, cy + kBoxOffset));
        resultPanel->addChild(box);
    }
    commentLabel = CCLabelTTF::create("", "Arial", kResultFontSize);
    commentLabel->setColor(ccc3(0, 0, 0));
    commentLabel->setPosition(CCPoint(cx, cy + kCommentOffset));
    resultPanel->addChild(commentLabel, 5);
    figureLabel = CCLabelTTF::create("", "Arial", kResultFontSize);
    figureLabel->setColor(ccc3(0, 0, 0));
    figureLabel->setPosition(CCPoint(cx, cy + kFigureOffset));
    resultPanel->addChild(figureLabel, 5);
}

bool HelloWorld_NoGirlfriend::awaitsNewPhoto() const
{
    return resultPanel->isVisible();
}

void HelloWorld_NoGirlfriend::setPickedPhoto(CCSprite* photo)
{
    if (!photo) {
        CCLog("photo test photo refused: no photo");
        return;
    }
    // The 50 equals kFrameRise, which keeps the photo centred on the raised frame.
    photo->setPosition(screenCenter + CCPoint(0, 50));
    // The old photo leaves before the new one enters, so that a single child carries
    // kPickedPhotoTag.
    if (CCNode* old = getChildByTag(kPickedPhotoTag)) old->removeFromParent();
    addChild(photo, 3, kPickedPhotoTag);
    // The placeholder figure goes: a photo that does not fill the frame
    // would leave its body showing.
    if (ui::Button* frame = button(kFrameButtonTag)) {
        // The button has a separate renderer for its normal and its pressed look, so both are
        // covered.
        for (CCNode* look : {frame->getNormalRenderer(), frame->getPressedRenderer()}) {
            coverFramePlaceholder(dynamic_cast<CCSprite*>(look), kPortraitFrameInside, kPortraitFrameCorner);
        }
    }
    resultPanel->setVisible(false);
    slotFilled[0] = true;
    photoFilled(0);
}

void HelloWorld_NoGirlfriend::showResult(float)
{
    const bool chinese = CCApplication::sharedApplication()->getCurrentLanguage() == kLanguageChinese;
    showInterstitialAd();
    waitingOverlay->setVisible(false);
    int k;
    if (chinese) {
        k = std::max(0, std::min(static_cast<int>(randomFloat(0, 11.99f)), 11));
    } else {
        // The cast drops the fraction, so 2.7 gives 2. Should the draw return its upper end, 4,
        // the clamp makes it 3, the last comment.
        k = std::max(0, std::min(static_cast<int>(randomFloat(0, 4)), 3));
    }
    commentLabel->setString(cutUtf8(comment(chinese, k), 99).c_str());
    std::string line;
    if (chinese) {
        // Each k owns 8 points: k = 10 gives a from 80 to 88. The second figure lies at most 30
        // below the first and never under zero: a = 85 draws b from 55 to 85, a = 20 from 0 to 20.
        double a = randomFloat(8.0f * k, 8.0f * k + 8);
        double low = std::max(0.0, a - 30);
        double b = randomFloat(static_cast<float>(low), static_cast<float>(a));
        line = figures(localizedString("NoGirlfriendResult"), true, a, b);
    } else {
        // Four bands of 25 points: k = 2 gives 50 to 75, the band of "a little handsome."
        double a = randomFloat(25.0f * k, 25.0f * k + 25);
        line = figures(localizedString("NoGirlfriendResult"), false, a, 0);
    }
    figureLabel->setString(line.c_str());
    resultPanel->setVisible(true);
    // Two slow pulses, 8 seconds in all, that leave the share button at scale 1.
    shareButton->runAction(CCSequence::create(CCScaleTo::create(2, 1.2f), CCScaleTo::create(2, 1.0f),
                                              CCScaleTo::create(2, 1.2f), CCScaleTo::create(2, 1.0f), nullptr));
}
