/*
 * Shows a picked photo, waits for the face results and draws them over it. showWaiting raises the
 * overlay as a photo comes in; pollFaceResult watches the shared flags, lowers the overlay on
 * either outcome and, on success, calls drawFaceResults. Boxes and ages go into photoFrame beside
 * the photo, while the two gender markers are children of the screen itself and are hidden and
 * moved, not made anew. Drawing empties faceResults, so a published list is drawn at most once.
 */
#include "app/phototests/HelloWorld_Howold.h"

#include "app/bridge/AppBridge.h"
#include "app/base/AppUtils.h"
#include "app/base/GameRandom.h"
#include "app/base/GameRegistry.h"
#include "app/bridge/MyMessageBox.h"
#include "app/base/RemoteSwitches.h"
#include "basalt/director/CCDirector.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/layers/CCScene.h"
#include "basalt/platform/preferences/CCUserDefault.h"
#include "basalt/sprites/CCSprite.h"
#include "extensions/GUI/Button.h"
#include "extensions/GUI/TouchGroup.h"

using namespace basalt;

int HelloWorld_Howold::s_analyses = 0;

namespace {

const int kRateAt = 3;
const int kShareAt = 5;
const float kTitleFontSize = 50;
// The face service's answer is looked for this often.
const float kFacePollInterval = 1.0f;
// The album and camera buttons: drawn large and shown at half size, side
// by side under the title.
const float kPickerSpread = 150;
const float kPickerDrop = 150;
const float kPickerMadeFontSize = 65;
const float kPickerScale = 0.5f;

// The marker starts hidden and at 0.4 of its image size, a scale drawFaceResults reads back when
// placing it. The result is null when the image gives no sprite, which is why the methods below
// test the marker pointers before use.
CCSprite* makeMarker(CCLayer* layer, const char* image)
{
    CCSprite* marker = CCSprite::create(image);
    if (!marker) return nullptr;
    marker->setScale(0.4f);
    marker->setVisible(false);
    layer->addChild(marker, 2);
    return marker;
}

}  // namespace

CCScene* HelloWorld_Howold::scene(int gameId)
{
    return photoTestScene<HelloWorld_Howold>(gameId);
}

const PhotoTestRules& HelloWorld_Howold::rules() const
{
    // Built once, on the first call, and shared by later ones; fields not set here keep the
    // defaults of PhotoTestRules.
    static const PhotoTestRules r = [] {
        PhotoTestRules x;
        x.photos = 1;
        x.rateThreshold = kRateAt;
        x.pickerFromFrame = false;
        x.buttons = &kAgeButtons;
        x.shareId = 25;
        x.shareHintAt = kShareAt;
        x.reviewHidesShareAndBack = false;
        return x;
    }();
    return r;
}

// The order counts: mainGroup has to exist before addButtons puts widgets in it, and addPictures
// sets the portraitFrame that readingRoom measures. Polling is scheduled after addFaceLayers
// because pollFaceResult uses waitingOverlay without testing it.
bool HelloWorld_Howold::init(int id)
{
    if (!initGame(id)) return false;
    addPictures();
    mainGroup = ui::TouchGroup::create();
    addChild(mainGroup);
    pickerGroup = mainGroup;  // album and camera are always on screen
    addPhotoTestTitle(this, kTitleFontSize);
    addButtons();
    addFaceLayers();
    schedule(schedule_selector(HelloWorld_Howold::pollFaceResult), kFacePollInterval);
    showBannerAd();
    return true;
}

void HelloWorld_Howold::addPictures()
{
    if (CCSprite* background = CCSprite::create("howoldbg.png")) {
        background->setPosition(screenCenter);
        addChild(background);
    }
    portraitFrame = CCSprite::create("facebg2.png");
    if (portraitFrame) {
        portraitFrame->setPosition(screenCenter);
        addChild(portraitFrame);
    }
}

void HelloWorld_Howold::addButtons()
{
    const float cx = screenCenter.x;
    const ui::SEL_TouchEvent listener = toucheventselector(PhotoTestLayer::onButton);
    const struct
    {
        int tag;
        const char* key;
        float dx;
    } pickers[2] = {{kAlbumButtonTag, "pickphoto", -kPickerSpread}, {kCameraButtonTag, "takephoto", kPickerSpread}};
    // dx is the offset from the middle of the screen: album at cx - 150, camera at cx + 150, both
    // 150 below visibleTop().
    for (const auto& p : pickers) {
        ui::Button* b = makePhotoButton(this, listener, "how_bluebtnbg.png", p.tag,
                                        CCPoint(cx + p.dx, visibleTop() - kPickerDrop));
        b->setTitleFontName("Futura");
        b->setTitleFontSize(kPickerMadeFontSize);
        b->setTitleText(localizedString(p.key));
        b->setTitleColor(ccc3(255, 255, 255));
        b->setScale(kPickerScale);
        mainGroup->addWidget(b);
    }
    addTextButtons();
}

void HelloWorld_Howold::addFaceLayers()
{
    // Photo, boxes and ages all become children of this layer, so emptying it for the next photo
    // takes the whole old result away.
    photoFrame = CCLayer::create();
    addChild(photoFrame, 0, kPhotoFrameTag);
    maleMarker = makeMarker(this, "men.png");
    femaleMarker = makeMarker(this, "women.png");

    waitingOverlay = makeWaitingOverlay(screenCenter);
    addChild(waitingOverlay, kWaitingOverlayZ);
    // While a picked photo is read, its frame says so, as on the other
    // photo tests' screens.
    addReadingLine();
}

// The slot is ignored, as this test has one frame. The room is the frame's shown width less
// kPortraitFrameInside on both sides; without a frame picture the answer is false and the outputs
// stay untouched.
bool HelloWorld_Howold::readingRoom(int, CCPoint* centre, float* inner) const
{
    if (!portraitFrame) return false;
    *centre = portraitFrame->getPosition();
    *inner = portraitFrame->getContentSize().width * portraitFrame->getScaleX() - 2 * kPortraitFrameInside;
    return true;
}

void HelloWorld_Howold::showWaiting()
{
    // A photo is coming into the frame: the placeholder figure goes, or a
    // photo that does not fill the frame would leave its body showing.
    coverFramePlaceholder(portraitFrame, kPortraitFrameInside, kPortraitFrameCorner);
    waitingOverlay->setVisible(true);
    // The markers are not in photoFrame, so emptying that layer would leave those of the last
    // result on screen.
    if (maleMarker) maleMarker->setVisible(false);
    if (femaleMarker) femaleMarker->setVisible(false);
}

void HelloWorld_Howold::pollFaceResult(float)
{
    // A failure outranks a result: with both raised, nothing is drawn and faceResultReady stays
    // up.
    const bool failed = photoPickerUnavailable != 0 || faceDetectFailed != 0;
    const bool ready = !failed && faceResultReady != 0;
    if (!failed && !ready) return;
    waitingOverlay->setVisible(false);
    if (maleMarker) maleMarker->setVisible(false);
    if (femaleMarker) femaleMarker->setVisible(false);
    if (!ready) return;
    drawFaceResults();
    // Lowered even when there was no photo to draw on, or each later tick would come back to the
    // same spent list.
    faceResultReady = 0;
}

void HelloWorld_Howold::drawFaceResults()
{
    CCNode* photo = photoFrame->getChildByTag(kPickedPhotoTag);
    if (!photo) {
        // Nothing to draw on: the faces are spent all the same.
        CCLog("age results not drawn: no photo in the frame");
        faceResults.clear();
        return;
    }
    // Counts results, not faces: a photo of three people adds 1.
    analysisCount() += 1;
    const float s = photo->getScale();
    const float w = photo->getContentSize().width;
    const float h = photo->getContentSize().height;
    const float cx = screenCenter.x, cy = screenCenter.y;
    for (const MyFaceResult& face : faceResults) {
        CCSprite* box = CCSprite::create("kkkk.png");
        if (!box) continue;
        const CCSize boxSize = box->getContentSize();
        // Percentages run from the photo's top-left corner, while scene y grows upwards, hence the
        // plus for x and the minus for y. The sums take the photo as centred on screenCenter. A
        // 1000 x 1000 photo at scale 0.4 is shown 400 wide, so a face centre at 25, 25 lands at cx
        // - 100, cy + 100.
        const float x = cx - (w / 2) * s + face.centerX * 0.01f * w * s;
        const float y = cy + (h / 2) * s - face.centerY * 0.01f * h * s;
        box->setPosition(CCPoint(x, y));
        // Stretches the box image to the face's share of the shown photo: a face 20 percent wide
        // on that 400 wide photo needs 80, so an image 100 wide gets scale 0.8. The check avoids
        // dividing by zero.
        if (boxSize.width > 0) box->setScaleX(w * s * face.width * 0.01f / boxSize.width);
        if (boxSize.height > 0) box->setScaleY(h * s * face.height * 0.01f / boxSize.height);
        photoFrame->addChild(box, 200);
        // Uses the vertical scale set just above. The age and the marker both stand on this edge,
        // the age to the right of x and the marker to the left.
        const float boxTop = y + boxSize.height / 2 * box->getScaleY();

        CCLabelTTF* age = CCLabelTTF::create(numberText(face.age).c_str(), "Arial", 60);
        age->setColor(ccc3(0, 255, 0));
        const CCSize ageSize = age->getContentSize();
        age->setPosition(
            CCPoint(x + ageSize.width / 2 * age->getScale(), boxTop + ageSize.height / 2 * age->getScale()));
        photoFrame->addChild(age);

        CCSprite* marker = face.gender == 0 ? femaleMarker : maleMarker;
        if (!marker) continue;
        const CCSize markerSize = marker->getContentSize();
        marker->setPosition(CCPoint(x - markerSize.width / 2 * marker->getScale(),
                                    boxTop + markerSize.height / 2 * marker->getScale()));
        marker->setVisible(true);
    }
    faceResults.clear();
}
