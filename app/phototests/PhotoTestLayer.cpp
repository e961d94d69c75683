#include "app/phototests/PhotoTestLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/alerts/AlertBox.h"
#include "app/bridge/AppBridge.h"
#include "app/base/AppConfig.h"
#include "app/base/AppUtils.h"
#include "app/base/GameRandom.h"
#include "app/base/GameRegistry.h"
#include "app/bridge/MyMessageBox.h"
#include "app/base/RemoteSwitches.h"
#include "app/bridge/UnlockLayer.h"
#include "basalt/director/CCDirector.h"
#include "basalt/draw/CCDrawNode.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/layers/CCScene.h"
#include "basalt/application/CCApplication.h"
#include "basalt/platform/preferences/CCUserDefault.h"
#include "basalt/sprites/CCSprite.h"
#include "extensions/GUI/Button.h"
#include "extensions/GUI/CCScale9Sprite.h"
#include "extensions/GUI/TouchGroup.h"

using namespace basalt;

namespace {

// The first-use hint shows on the first two visits, this far above the
// upper frames' centres.
const int kHintLimit = 2;
const float kHintRise = 160;
const int kHintTouchPriority = 1;
// The three-photo screen looks for the face analysis's answer this often.
const float kFacePollInterval = 1.0f;

// The photo frames: the two upper ones this far either side of the centre
// and raised, the lower one (or the result) below it.
const float kFrameSpread = 120;
const float kUpperFrameRise = 140;
const float kLowerFrameDrop = 100;
const float kArrowGap = 50;
const float kArrowScale = 0.7f;
const float kFrameNameFontSize = 40;
const float kCaptionFontSize = 35;
const float kReadingFontSize = 26;
const float kReadingMargin = 10;
// Over the photos (3) and the frames' captions (1).
const int kReadingLineZ = 4;
// The two result lines sit under the lower frame, either side of it.
const float kResultFontSize = 30;
const float kResultLabelSpread = 200;
const float kResultLabelDrop = 20;
// The white border of the frame picture all round: a photo or a result
// picture is shrunk to the area inside it.
const float kFrameBorder = 10;
// The title's size by the number of photos (1 to 3).
const float kTitleFontSize[3] = {35, 40, 50};
// The album and camera buttons either side of the frame they open over.
const float kPickerSpread = 50;

// The mark of a frame that still needs a photo: an outline this far
// outside the frame's edge, this wide, in the red of the text buttons.
const float kNeededMarkGap = 6;
const float kNeededMarkWidth = 4;
const ccColor4F kNeededMarkColour = {0.86f, 0.16f, 0.12f, 1.0f};
const float kNeededMarkCorner = kSlotFrameCorner + kNeededMarkGap;
const int kNeededMarkCornerSteps = 6;
const int kNeededMarkZ = 2;
// The notices naming the frame still empty: the slot tests' one frame, the
// screens whose frames are named, and the no-girlfriend test's photo,
// which the album and camera on screen fill.
const char* const kNeededFrameNotice[3] = {"needdad", "needmom", "needchild"};
const char* const kNeededOneFrameNotice = "needphoto";
const char* const kNeededPickedPhotoNotice = "needphotopick";

bool isRated()
{
    return CCUserDefault::sharedUserDefault()->getBoolForKey(AppConfig.hasRateKey);
}

}  // namespace

const PhotoButtonLayout kOnePhotoButtons = {{
    {PhotoButton::Analyse, 3, "analyze", 0, true},
    {PhotoButton::Share, 6, "shareage", 1, false},
    {PhotoButton::Back, 5, "backhome", -1, false},
}};
const PhotoButtonLayout kTwoPhotoButtons = {{
    {PhotoButton::Analyse, 3, "analyzegirl", -1, true},
    {PhotoButton::AnalyseSon, 4, "analyzeboy", 1, true},
    {PhotoButton::Share, 6, "shareage", 1, false},
    {PhotoButton::Back, 5, "backhome", -1, false},
}};
const PhotoButtonLayout kShareAndRateButtons = {{
    {PhotoButton::Analyse, 6, "analyze", -1, true},
    {PhotoButton::Share, 3, "shareage", 1, true},
    {PhotoButton::Rate, 4, "rateus", 1, false},
    {PhotoButton::Back, 5, "backhome", -1, false},
}};
const PhotoButtonLayout kAgeButtons = {{
    {PhotoButton::Share, 3, "shareage", 0, true},
    {PhotoButton::Rate, 4, "rateus", 1, false},
    {PhotoButton::Back, 5, "backhome", -1, false},
}};

PhotoButton PhotoButtonLayout::of(int tag) const
{
    switch (tag) {
    case kAlbumButtonTag: return PhotoButton::Album;
    case kCameraButtonTag: return PhotoButton::Camera;
    default: break;
    }
    if (tag >= kFrameButtonTag && tag < kFrameButtonTag + 3) return PhotoButton::Frame;
    for (const PhotoTextButton& t : text) {
        if (t.button != PhotoButton::None && t.tag == tag) return t.button;
    }
    return PhotoButton::None;
}

int PhotoButtonLayout::tagOf(PhotoButton button) const
{
    switch (button) {
    case PhotoButton::Album: return kAlbumButtonTag;
    case PhotoButton::Camera: return kCameraButtonTag;
    case PhotoButton::None:
    case PhotoButton::Frame: return 0;
    default: break;
    }
    for (const PhotoTextButton& t : text) {
        if (t.button == button) return t.tag;
    }
    return 0;
}

ui::Button* makePhotoButton(CCObject* target, ui::SEL_TouchEvent listener, const char* image, int tag,
                            const CCPoint& at)
{
    ui::Button* b = ui::Button::create();
    b->setTouchEnabled(true);
    b->addTouchEventListener(target, listener);
    b->loadTextures(image, image, "", ui::UI_TEX_TYPE_LOCAL);
    b->setTag(tag);
    b->setPosition(at);
    return b;
}

ui::Button* makePhotoTextButton(CCObject* target, ui::SEL_TouchEvent listener, int tag, const char* key,
                                const CCPoint& at)
{
    ui::Button* b = makePhotoButton(target, listener, "how_redbtnbg.png", tag, at);
    // The caption last: each change of a title with text draws it again.
    b->setTitleFontName("Futura");
    b->setTitleFontSize(30);
    b->setTitleColor(ccc3(255, 255, 255));
    b->setTitleText(localizedString(key));
    return b;
}

CCLayer* makeWaitingOverlay(const CCPoint& centre)
{
    CCLayer* overlay = CCLayer::create();
    if (extension::CCScale9Sprite* dim = extension::CCScale9Sprite::create("blackhalf.png")) {
        dim->setPreferredSize(CCSize(1000, 2000));
        dim->setPosition(centre);
        overlay->addChild(dim);
    }
    CCLabelTTF* waiting = CCLabelTTF::create(localizedString("waitingtext"), "Arial", 35);
    waiting->setPosition(centre);
    overlay->addChild(waiting);
    overlay->setVisible(false);
    return overlay;
}

void addPhotoTestTitle(GameLayer* screen, float fontSize)
{
    CCLabelTTF* title = CCLabelTTF::create(localizedString("appname"), "Futura", 65);
    title->setFontSize(fontSize);
    title->setPosition(CCPoint(screen->screenCenter.x, screen->visibleOrigin.y + screen->visibleSize.height - 60));
    title->setColor(ccc3(255, 255, 255));
    screen->addChild(title);
}

void coverFramePlaceholder(CCSprite* frame, float border, float cornerRadius)
{
    const int kCoverTag = 7401;
    if (!frame || !frame->getTexture() || frame->getChildByTag(kCoverTag)) return;
    const CCSize& size = frame->getContentSize();
    const float inset = border + cornerRadius;
    if (!(cornerRadius > 0) || size.width <= 2 * inset || size.height <= 2 * inset) return;
    // The cover is cut from the picture itself, so it is the inside's own
    // colour: a patch inside the top left corner's curve, where nothing is
    // drawn (texture rows run from the top).
    const CCRect& shown = frame->getTextureRect();
    const float half = cornerRadius / 2;
    const CCRect patch(shown.origin.x + border + half, shown.origin.y + border + half, half, half);
    CCNode* cover = CCNode::create();
    // Two bands, across and down, leave the four corners as drawn.
    const CCRect bands[2] = {
        CCRect(border, inset, size.width - 2 * border, size.height - 2 * inset),
        CCRect(inset, border, size.width - 2 * inset, size.height - 2 * border),
    };
    for (const CCRect& band : bands) {
        CCSprite* piece = CCSprite::createWithTexture(frame->getTexture(), patch);
        if (!piece) return;
        piece->setAnchorPoint(CCPoint(0, 0));
        piece->setPosition(band.origin);
        piece->setScaleX(band.size.width / half);
        piece->setScaleY(band.size.height / half);
        cover->addChild(piece);
    }
    frame->addChild(cover, 0, kCoverTag);
}

int PhotoTestLayer::pictureIndex(float draw, int n)
{
    return std::max(0, std::min(static_cast<int>(draw), n - 1));
}

bool PhotoTestLayer::init(int id)
{
    if (!initGame(id)) return false;
    addBackground();
    placeFrames();
    addFrameLabels();
    addButtonGroups();
    addResultLabels();
    addTitle();
    addPickerButtons(kPickerSpread);
    addTextButtons();
    addPhotoLayers();
    if (rules().photos == 3) schedule(schedule_selector(PhotoTestLayer::pollFaceResult), kFacePollInterval);
    if (rules().hint) showIntroHint();
    showBannerAd();
    return true;
}

ui::Button* PhotoTestLayer::makeButton(const char* image, int tag, const CCPoint& at)
{
    return makePhotoButton(this, toucheventselector(PhotoTestLayer::onButton), image, tag, at);
}

ui::Button* PhotoTestLayer::makeTextButton(int tag, const char* key, const CCPoint& at)
{
    return makePhotoTextButton(this, toucheventselector(PhotoTestLayer::onButton), tag, key, at);
}

void PhotoTestLayer::addBackground()
{
    if (CCSprite* background = CCSprite::create(rules().photos == 3 ? "howoldbg.png" : "mybg2.png")) {
        background->setPosition(screenCenter);
        addChild(background);
    }
}

void PhotoTestLayer::placeFrames()
{
    frameLeftX = screenCenter.x - kFrameSpread;
    frameRightX = screenCenter.x + kFrameSpread;
    frameUpperY = screenCenter.y + kUpperFrameRise;
    frameLowerY = screenCenter.y - kLowerFrameDrop;
    currentSlot = 0;
}

void PhotoTestLayer::addFrameLabels()
{
    const float cx = screenCenter.x, cy = screenCenter.y;
    if (rules().photos >= 2) {
        const char* names[3] = {"Dad", "Mom", "Child"};
        CCPoint at[3] = {CCPoint(frameLeftX, frameUpperY), CCPoint(frameRightX, frameUpperY), CCPoint(cx, frameLowerY)};
        for (int i = 0; i < 3; ++i) {
            CCLabelTTF* label = CCLabelTTF::create(names[i], "Arial", kFrameNameFontSize);
            label->setColor(ccc3(0, 0, 0));
            label->setPosition(at[i]);
            addChild(label, 1);
            frameNames[i] = label;
        }
        const char* arrows[2] = {"dad_arrow1.png", "dad_arrow2.png"};
        CCPoint arrowAt[2] = {CCPoint(frameLeftX - kArrowGap, cy), CCPoint(frameRightX + kArrowGap, cy)};
        for (int i = 0; i < 2; ++i) {
            if (CCSprite* arrow = CCSprite::create(arrows[i])) {
                arrow->setPosition(arrowAt[i]);
                arrow->setScale(kArrowScale);
                addChild(arrow);
            }
        }
    } else if (rules().caption) {
        captionLabel = CCLabelTTF::create(localizedString("myphoto"), "Arial", kCaptionFontSize);
        captionLabel->setColor(ccc3(0, 0, 0));
        captionLabel->setPosition(CCPoint(cx, frameUpperY));
        addChild(captionLabel, 1);
    }
}

void PhotoTestLayer::addButtonGroups()
{
    const bool two = rules().photos >= 2;
    mainGroup = ui::TouchGroup::create();
    addChild(mainGroup);
    pickerGroup = ui::TouchGroup::create();
    pickerGroup->setVisible(false);
    mainGroup->addChild(pickerGroup, 2);

    mainGroup->addWidget(
        makeButton("facebg3.png", kFrameButtonTag, CCPoint(two ? frameLeftX : screenCenter.x, frameUpperY)));
    if (two) mainGroup->addWidget(makeButton("facebg3.png", kFrameButtonTag + 1, CCPoint(frameRightX, frameUpperY)));
    mainGroup->addWidget(makeButton("facebg3.png", kFrameButtonTag + 2, CCPoint(screenCenter.x, frameLowerY)));
}

void PhotoTestLayer::addResultLabels()
{
    const float below = frameLowerY - kResultLabelDrop;
    resultLabelLeft = CCLabelTTF::create("", "Arial", kResultFontSize);
    resultLabelLeft->setPosition(CCPoint(screenCenter.x - kResultLabelSpread, below));
    resultLabelLeft->setVisible(false);
    addChild(resultLabelLeft, 5);
    resultLabelRight = CCLabelTTF::create("", "Arial", kResultFontSize);
    resultLabelRight->setPosition(CCPoint(screenCenter.x + kResultLabelSpread, below));
    resultLabelRight->setVisible(false);
    addChild(resultLabelRight, 5);
}

void PhotoTestLayer::addTitle()
{
    addPhotoTestTitle(this, kTitleFontSize[std::max(1, std::min(rules().photos, 3)) - 1]);
}

void PhotoTestLayer::addPickerButtons(float spread)
{
    pickerGroup->addWidget(makeButton("btn_albumn.png", kAlbumButtonTag, CCPoint(-spread, 0)));
    pickerGroup->addWidget(makeButton("btn_camera.png", kCameraButtonTag, CCPoint(spread, 0)));
}

void PhotoTestLayer::addTextButtons()
{
    const float rows[2] = {visibleBottom() + kPhotoLowerButtonRow, visibleBottom() + kPhotoUpperButtonRow};
    const bool hideShareAndBack = RemoteSwitches.forReview != 0 && rules().reviewHidesShareAndBack;
    for (const PhotoTextButton& t : rules().buttons->text) {
        if (t.button == PhotoButton::None) break;
        const CCPoint at(screenCenter.x + t.column * kPhotoButtonSpread, rows[t.upperRow ? 1 : 0]);
        ui::Button* b = makeTextButton(t.tag, t.key, at);
        if (hideShareAndBack && (t.button == PhotoButton::Share || t.button == PhotoButton::Back)) {
            b->setVisible(false);
        }
        mainGroup->addWidget(b);
    }
}

void PhotoTestLayer::addPhotoLayers()
{
    photoFrame = CCLayer::create();
    addChild(photoFrame, 0, kPhotoFrameTag);
    std::fill(slotFilled, slotFilled + 3, false);

    waitingOverlay = makeWaitingOverlay(screenCenter);
    addChild(waitingOverlay, kWaitingOverlayZ);
    addReadingLine();
    analyseMode = false;
}

void PhotoTestLayer::addReadingLine()
{
    // Dark on the frame's light inside, over a photo that is being replaced.
    readingLine = CCLabelTTF::create(localizedString("readingphoto"), "Arial", kReadingFontSize, CCSize(0, 0),
                                     kCCTextAlignmentCenter, kCCVerticalTextAlignmentCenter);
    readingLine->setColor(ccc3(0, 0, 0));
    readingLine->setVisible(false);
    addChild(readingLine, kReadingLineZ);
    schedule(schedule_selector(PhotoTestLayer::showReading));
}

bool PhotoTestLayer::readingRoom(int slot, CCPoint* centre, float* inner) const
{
    ui::Button* frame = button(kFrameButtonTag + slot);
    if (!frame) return false;
    *centre = frame->getPosition();
    *inner = frame->getSize().width * frame->getScaleX() - 2 * kFrameBorder;
    return true;
}

PhotoTestLayer::~PhotoTestLayer()
{
    if (busyNotice) busyNotice->release();
}

ui::Button* PhotoTestLayer::button(int tag) const
{
    ui::TouchGroup* group = (tag == kAlbumButtonTag || tag == kCameraButtonTag) ? pickerGroup : mainGroup;
    CCNode* found = group->getRootWidget()->getChildByTag(tag);
    return dynamic_cast<ui::Button*>(found);
}

ui::Button* PhotoTestLayer::button(PhotoButton which) const
{
    const int tag = rules().buttons->tagOf(which);
    return tag != 0 ? button(tag) : nullptr;
}

void PhotoTestLayer::showIntroHint()
{
    if (!takeHintTurn(hintCounterKey(*rules().hint), kHintLimit)) return;
    introHint = addHintBackdrop(this);
    if (!introHint) return;
    // Above the upper frames, where the album and camera buttons come:
    // between the frames it would touch them. It keeps its size.
    addHintLine(introHint, "youchildhint", CCPoint(screenCenter.x, frameUpperY + kHintRise), kHintLineKeepsSize,
                ccWHITE, 30);
    // Any touch takes the hint away: heard after the button groups (at 0),
    // which keep the touches on their buttons, and left to whatever comes
    // after.
    hearTouches(Touches::Targeted, kHintTouchPriority, false);
}

bool PhotoTestLayer::ccTouchBegan(CCTouch*, CCEvent*)
{
    if (introHint) {
        introHint->removeFromParent();
        introHint = nullptr;
    }
    return true;
}

bool PhotoTestLayer::rateGateApplies()
{
    return rules().rateThreshold >= 0 && analysisCount() == rules().rateThreshold && !isRated() &&
           RemoteSwitches.unlock != 0;
}

void PhotoTestLayer::onButton(CCObject* sender, ui::TouchEventType type)
{
    if (introHint) {
        introHint->removeFromParent();
        introHint = nullptr;
    }
    if (type != ui::TOUCH_EVENT_BEGAN || waitingOverlay->isVisible()) return;
    ui::Widget* widget = dynamic_cast<ui::Widget*>(sender);
    if (!widget || !widget->isVisible()) return;
    const int tag = widget->getTag();
    const PhotoTestRules& r = rules();
    switch (r.buttons->of(tag)) {
    case PhotoButton::Frame: {
        const int slot = tag - kFrameButtonTag;
        if (!r.pickerFromFrame || slot >= r.photos) break;
        currentSlot = slot;
        // No photo is on its way (the last pick was cancelled or found no
        // album): nothing is kept for the frame it was for.
        if (photoBeingRead == 0) pickedForSlot = -1;
        // Over an upper frame; beside the lower one, where below it the
        // album and camera would cover the text buttons.
        const CCPoint at[3] = {CCPoint(r.photos >= 2 ? frameLeftX : screenCenter.x, frameUpperY + 160),
                               CCPoint(frameRightX, frameUpperY + 160),
                               CCPoint(screenCenter.x + 215, frameLowerY - 30)};
        pickerGroup->setPosition(at[slot]);
        pickerGroup->setVisible(true);
        break;
    }
    case PhotoButton::Album:
    case PhotoButton::Camera: {
        const bool camera = tag == kCameraButtonTag;
        if (r.pickerFromFrame && !pickerGroup->isVisible()) {
            // The camera asks for the banner even while it is not shown.
            if (camera) showBannerAd();
            break;
        }
        askForPhoto(camera);
        break;
    }
    case PhotoButton::Share:
        saveScreenshot();
        openShareSheet(r.shareId != 0 ? r.shareId : gameId);
        break;
    case PhotoButton::Rate: rateApp(); break;
    case PhotoButton::Back: CCDirector::sharedDirector()->popScene(); break;
    case PhotoButton::Analyse:
    case PhotoButton::AnalyseSon: analyse(r.buttons->of(tag) == PhotoButton::AnalyseSon); break;
    case PhotoButton::None: break;
    }
}

void PhotoTestLayer::analyse(bool son)
{
    if (rateGateApplies()) {
        showRateBox();
        return;
    }
    // A frame whose photo is being read is not empty: its photo is on its
    // way, and the analysis waits for it.
    if (photoBeingRead != 0) {
        CCLog("photo test %d not analysed: the photo picked for frame %d is still being read", gameId,
              slotBeingFilled());
        sayStillReading("photobusyanalyse");
        return;
    }
    if (awaitsNewPhoto()) return;
    analyseMode = son;
    const int empty = firstEmptySlot();
    if (empty >= 0) {
        askForMissingPhoto(empty);
        return;
    }
    startAnalysis();
}

int PhotoTestLayer::firstEmptySlot() const
{
    const int needed = std::max(1, std::min(rules().photos, 3));
    for (int slot = 0; slot < needed; ++slot) {
        if (!slotFilled[slot]) return slot;
    }
    return -1;
}

void PhotoTestLayer::askForMissingPhoto(int slot)
{
    const PhotoTestRules& r = rules();
    const char* notice = r.photos >= 2       ? kNeededFrameNotice[std::max(0, std::min(slot, 2))]
                         : r.pickerFromFrame ? kNeededOneFrameNotice
                                             : kNeededPickedPhotoNotice;
    CCLog("photo test %d not analysed: frame %d has no photo yet", gameId, slot);
    AlertBox::show(localizedString("photoneeded"), localizedString(notice), {localizedString("alertok")}, nullptr);
    markNeededFrame(slot);
}

void PhotoTestLayer::markNeededFrame(int slot)
{
    if (neededFrameMark) neededFrameMark->removeFromParent();
    neededFrameMark = nullptr;
    neededSlot = -1;
    ui::Button* frame = button(kFrameButtonTag + slot);
    if (!frame) return;
    // Around the frame as drawn (scaled), its corners rounded as the
    // frame's are.
    const CCSize size = frame->getSize();
    const float halfWidth = size.width * frame->getScaleX() / 2 + kNeededMarkGap;
    const float halfHeight = size.height * frame->getScaleY() / 2 + kNeededMarkGap;
    const float radius = std::min(kNeededMarkCorner, std::min(halfWidth, halfHeight));
    const CCPoint centres[4] = {
        CCPoint(halfWidth - radius, halfHeight - radius), CCPoint(-halfWidth + radius, halfHeight - radius),
        CCPoint(-halfWidth + radius, -halfHeight + radius), CCPoint(halfWidth - radius, -halfHeight + radius)};
    CCPoint outline[4 * (kNeededMarkCornerSteps + 1)];
    for (int corner = 0, n = 0; corner < 4; ++corner) {
        for (int step = 0; step <= kNeededMarkCornerSteps; ++step, ++n) {
            const float angle = (corner + float(step) / kNeededMarkCornerSteps) * float(M_PI) / 2;
            outline[n] = centres[corner] + CCPoint(std::cos(angle), std::sin(angle)) * radius;
        }
    }
    CCDrawNode* mark = CCDrawNode::create();
    mark->drawPolygon(outline, 4 * (kNeededMarkCornerSteps + 1), ccc4f(0, 0, 0, 0), kNeededMarkWidth / 2,
                      kNeededMarkColour);
    mark->setPosition(frame->getPosition());
    addChild(mark, kNeededMarkZ);
    neededFrameMark = mark;
    neededSlot = slot;
}

void PhotoTestLayer::photoFilled(int slot)
{
    if (slot != neededSlot || !neededFrameMark) return;
    neededFrameMark->removeFromParent();
    neededFrameMark = nullptr;
    neededSlot = -1;
}

void PhotoTestLayer::showRateBox()
{
    MyMessageBox::show(localizedString("ratedesc_howold"), this, menu_selector(PhotoTestLayer::onMessageBoxOk),
                       menu_selector(PhotoTestLayer::onMessageBoxCancel), kMessageBoxRatePrompt);
}

void PhotoTestLayer::askForPhoto(bool camera)
{
    showBannerAd();
    photoPickerUnavailable = 0;
    faceDetectFailed = 0;
    faceResultReady = 0;
    const PhotoTestRules& r = rules();
    if (!r.pickerFromFrame && rateGateApplies()) {
        showRateBox();
    } else if (!r.pickerFromFrame && r.shareHintAt >= 0 && analysisCount() == r.shareHintAt &&
               CCUserDefault::sharedUserDefault()->getIntegerForKey(AppConfig.isSharedKey, 0) == 0 &&
               RemoteSwitches.hintShare != 0) {
        MyMessageBox::show(localizedString("hintshare_howold"), this, menu_selector(PhotoTestLayer::onMessageBoxOk),
                           menu_selector(PhotoTestLayer::onMessageBoxCancel), kMessageBoxShareHint);
    } else if (photoBeingRead != 0) {
        // One photo is read at a time: the one being read still goes to
        // the frame it was picked for.
        CCLog("photo test %d: %s refused: the photo picked before is still being read", gameId,
              camera ? "camera" : "album");
        sayStillReading("photobusydesc");
    } else {
        pickedForSlot = std::max(0, std::min(currentSlot, 2));
        if (camera) {
            takePhotoWithCamera();
        } else {
            pickPhotoFromAlbum();
        }
    }
}

void PhotoTestLayer::sayStillReading(const char* messageKey)
{
    // Presses of one touch report all reach the screen before the notice
    // of the first takes the touches: the rest find it showing.
    const std::string title = localizedString("photobusy");
    AlertBox* shown = AlertBox::topmost();
    if (shown && shown->title() == title) return;
    AlertBox* notice = AlertBox::show(title, localizedString(messageKey), {localizedString("alertok")}, nullptr);
    if (!notice) return;
    notice->retain();
    if (busyNotice) busyNotice->release();
    busyNotice = notice;
}

int PhotoTestLayer::slotBeingFilled() const
{
    return std::max(0, std::min(pickedForSlot >= 0 ? pickedForSlot : currentSlot, 2));
}

void PhotoTestLayer::pollFaceResult(float)
{
    // No analysis of this screen's own sets these: an age-test analysis
    // that ended after the user left it only takes the overlay down.
    if (photoPickerUnavailable != 0 || faceDetectFailed != 0) {
        waitingOverlay->setVisible(false);
    } else if (faceResultReady != 0) {
        waitingOverlay->setVisible(false);
        faceResultReady = 0;
    }
}

void PhotoTestLayer::showReading(float)
{
    const bool reading = photoBeingRead != 0;
    // The read the notice spoke of has ended, with a photo or with an alert
    // of its own over the notice: the notice goes, as nothing is read any
    // more.
    if (!reading && busyNotice) {
        busyNotice->close();
        busyNotice->release();
        busyNotice = nullptr;
    }
    if (!readingLine || readingLine->isVisible() == reading) return;
    const int slot = slotBeingFilled();
    // The read has ended without a photo (its alert shows): the next photo
    // goes to the frame it is picked for.
    if (!reading) pickedForSlot = -1;
    CCPoint centre;
    float inner = 0;
    if (reading && readingRoom(slot, &centre, &inner)) {
        readingLine->setPosition(centre);
        // Inside the frame's white border, with room to spare on both
        // sides, on as many lines as it takes.
        readingLine->setDimensions(CCSize(std::max(inner - kReadingMargin, 1.0f), 0));
    }
    readingLine->setVisible(reading);
    CCLabelTTF* caption = slot == 0 && captionLabel ? captionLabel : frameNames[slot];
    if (caption) caption->setVisible(!reading && !slotFilled[slot]);
}

void PhotoTestLayer::startAnalysis()
{
    analysisCount() += 1;
    waitingOverlay->setVisible(true);
    scheduleOnce(schedule_selector(PhotoTestLayer::showResult), 2.0f);
}

void PhotoTestLayer::setPickedPhoto(CCSprite* photo)
{
    if (!photo) {
        CCLog("photo test photo refused: no photo");
        return;
    }
    const bool two = rules().photos >= 2;
    const int slot = slotBeingFilled();
    pickedForSlot = -1;
    if (slot == 0) {
        photo->setPosition(CCPoint(two ? frameLeftX : screenCenter.x, frameUpperY));
    } else if (slot == 1) {
        photo->setPosition(CCPoint(frameRightX, frameUpperY));
    } else {
        photo->setPosition(CCPoint(screenCenter.x, frameLowerY));
    }
    showInFrame(photo, slot);
    slotFilled[slot] = true;
    photoFilled(slot);
    // The album and camera opened over another frame since stay for it.
    if (slot == std::max(0, std::min(currentSlot, 2))) pickerGroup->setVisible(false);
}

void PhotoTestLayer::showInFrame(CCSprite* picture, int slot)
{
    fitInFrame(picture, kFrameButtonTag + slot);
    if (CCNode* old = getChildByTag(kPickedPhotoTag + slot)) old->removeFromParent();
    addChild(picture, 3, kPickedPhotoTag + slot);
    if (ui::Button* frame = button(kFrameButtonTag + slot)) {
        for (CCNode* look : {frame->getNormalRenderer(), frame->getPressedRenderer()}) {
            coverFramePlaceholder(dynamic_cast<CCSprite*>(look), kSlotFrameInside, kSlotFrameCorner);
        }
    }
    if (slot == 0 && captionLabel) captionLabel->setVisible(false);
    if (frameNames[slot]) frameNames[slot]->setVisible(false);
}

void PhotoTestLayer::fitInFrame(CCSprite* picture, int frameTag) const
{
    ui::Button* frame = button(frameTag);
    const CCSize& size = picture->getContentSize();
    if (!frame || !(size.width > 0) || !(size.height > 0)) return;
    const CCSize& outer = frame->getSize();
    float innerWidth = outer.width * frame->getScaleX() - 2 * kFrameBorder;
    float innerHeight = outer.height * frame->getScaleY() - 2 * kFrameBorder;
    float fit = std::min(innerWidth / size.width, innerHeight / size.height);
    if (fit > 0 && picture->getScale() > fit) picture->setScale(fit);
}

void PhotoTestLayer::showResult(float)
{
    const PhotoTestRules& r = rules();
    if (RemoteSwitches.forReview == 0) showInterstitialAd();
    waitingOverlay->setVisible(false);
    if (r.unlockAtResult && !isRated() && RemoteSwitches.unlock != 0) {
        UnlockLayer::show("test", nullptr, nullptr, nullptr, kUnlockLayerTag);
        return;
    }
    const bool chinese = CCApplication::sharedApplication()->getCurrentLanguage() == kLanguageChinese;
    const std::vector<std::string>& set = r.pictures[analyseMode ? 1 : 0][chinese ? 1 : 0];
    if (set.empty()) return;
    int n = static_cast<int>(set.size());
    int index = pictureIndex(randomFloat(0, n - 0.01f), n);
    CCSprite* picture = CCSprite::create(set[size_t(index)].c_str());
    if (!picture) return;
    m_lastPicture = set[size_t(index)];
    CCSize size = picture->getContentSize();
    float longer = std::max(size.width, size.height);
    if (longer > 0) picture->setScale(200 / longer);
    picture->setPosition(CCPoint(screenCenter.x, frameLowerY));
    showInFrame(picture, 2);
}

void PhotoTestLayer::onMessageBoxOk(CCObject* sender)
{
    MyMessageBox::handleButton(sender, true, gameId);
}

void PhotoTestLayer::onMessageBoxCancel(CCObject* sender)
{
    MyMessageBox::handleButton(sender, false, gameId);
}
