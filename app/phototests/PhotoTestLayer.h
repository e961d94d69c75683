#pragma once
// The screen the slot photo tests share: photo frames that open the album
// and camera buttons over them, an analyse button behind an optional rate
// box (while a frame it needs is empty, a notice names that frame and an
// outline marks it), a waiting overlay for two seconds, then a random
// result picture in the lower frame (behind an optional unlock dialog),
// share and back buttons, and a first-use hint on the first two visits.
// Each test is a small subclass that gives its rules and keeps its own
// count of analyses for the life of the process.

#include <optional>
#include <string>
#include <vector>

#include "app/photos/PhotoResults.h"
#include "app/play/GameLayer.h"
#include "app/base/GameRegistry.h"
#include "extensions/GUI/Widget.h"

namespace basalt {
class CCLabelTTF;
class CCLayerColor;
class CCScene;
class CCSprite;
namespace ui {
class Button;
class TouchGroup;
}  // namespace ui
}  // namespace basalt

class AlertBox;

// The tags that mean the same on every photo test screen: the album and
// camera buttons, and the photo frame buttons, kFrameButtonTag + slot
// (0 upper or upper left, 1 upper right, 2 lower).
const int kAlbumButtonTag = 1;
const int kCameraButtonTag = 2;
const int kFrameButtonTag = 20;

// What a button of a photo test screen does. The album, camera, back (5)
// and photo frame buttons carry the same tags on every screen; which of the
// tags 3, 4 and 6 analyses, shares or rates is the screen's layout
// (PhotoButtonLayout).
enum class PhotoButton {
    None,
    Album,
    Camera,
    Frame,
    Analyse,     // the one analyse button, or the daughter of the two-photo screen
    AnalyseSon,  // the two-photo screen's son
    Share,
    Rate,
    Back,
};

// A text button of a layout: its tag and title, and where it stands: the
// column left of (-1), at (0) or right of (1) the centre, in the upper or
// lower row.
struct PhotoTextButton
{
    PhotoButton button = PhotoButton::None;
    int tag = 0;
    const char* key = nullptr;
    int column = 0;
    bool upperRow = false;
};

// One row per layout of the text buttons, in the order they are made.
struct PhotoButtonLayout
{
    PhotoTextButton text[4];
    // What the tag does on this screen; None for a tag it has no button of.
    PhotoButton of(int tag) const;
    // The tag of the button on this screen; 0 when it has none.
    int tagOf(PhotoButton button) const;
};

// The one-photo picture tests: analyse 3, share 6, back 5.
extern const PhotoButtonLayout kOnePhotoButtons;
// The two-photo test: daughter 3 and son 4, share 6, back 5.
extern const PhotoButtonLayout kTwoPhotoButtons;
// The no-girlfriend and which-parent tests: analyse 6, share 3, rate 4,
// back 5.
extern const PhotoButtonLayout kShareAndRateButtons;
// The age test: no analyse button (a picked photo is analysed), share 3,
// rate 4, back 5.
extern const PhotoButtonLayout kAgeButtons;

struct PhotoTestRules
{
    int photos = 1;                   // 1: upper frame; 2: left and right upper frames; 3: and the lower one
    int rateThreshold = -1;           // analyses before the rate box; -1: no box
    bool unlockAtResult = false;      // the unlock dialog in place of a result while unrated
    bool caption = false;             // "myphoto" in the empty frame
    std::optional<HintCounter> hint;  // none: no introduction
    bool reviewHidesShareAndBack = true;
    // The album and camera open from a frame and answer only while they
    // show; otherwise they stand on screen, behind the rate box and the
    // share hint.
    bool pickerFromFrame = true;
    // Which tag does what on this screen, and where its text buttons stand.
    const PhotoButtonLayout* buttons = &kOnePhotoButtons;
    int shareId = 0;       // the game id a share goes under; 0: the screen's own
    int shareHintAt = -1;  // the analyses at which the share hint comes before a pick; -1: never
    // Result pictures: [analyseMode][Chinese]; mode 1 only with two photos.
    std::vector<std::string> pictures[2][2];
};

class PhotoTestLayer : public GameLayer, public PhotoReceiver
{
public:
    // The layer hears touches itself only when its hint shows
    // (showIntroHint).
    PhotoTestLayer()
        : GameLayer(Touches::None)
    {
    }
    ~PhotoTestLayer() override;

    using GameLayer::init;
    virtual bool init(int gameId);
    // Every button of the screen, by what it does there (the rules'
    // layout).
    void onButton(basalt::CCObject* sender, basalt::ui::TouchEventType type);
    void setPickedPhoto(basalt::CCSprite* photo) override;
    virtual void showResult(float dt);
    void onMessageBoxOk(basalt::CCObject* sender);
    void onMessageBoxCancel(basalt::CCObject* sender);
    void showIntroHint();
    // Takes the overlay down when an analysis flag comes (three-photo screen).
    void pollFaceResult(float dt);
    // Each frame: the reading line stands in the frame the photo was picked
    // for while it is read (photoBeingRead), the frame's caption hidden
    // under it, from the pick until the photo or the album's alert; then
    // that frame's caption comes back unless a photo filled it, and the
    // notice that the photo was still being read, if it still shows, goes.
    void showReading(float dt);
    basalt::CCLabelTTF* getReadingLine() const { return readingLine; }

    bool ccTouchBegan(basalt::CCTouch* touch, basalt::CCEvent* event) override;

    // The index into a set of n pictures for a draw of randomFloat(0, n - 0.01).
    static int pictureIndex(float draw, int n);

    virtual const PhotoTestRules& rules() const = 0;
    // This test's analyses since launch.
    virtual int& analysisCount() = 0;

    basalt::ui::Button* button(int tag) const;
    // The button that does this on the screen, or null.
    basalt::ui::Button* button(PhotoButton which) const;
    basalt::ui::TouchGroup* getPickerGroup() const { return pickerGroup; }
    basalt::CCLayer* getWaitingOverlay() const { return waitingOverlay; }
    basalt::CCLayerColor* getIntroHint() const { return introHint; }
    bool isSlotFilled(int slot) const { return slot >= 0 && slot < 3 && slotFilled[slot]; }
    // The file of the last result picture; empty when none was drawn.
    const std::string& lastPicture() const { return m_lastPicture; }
    // The outline that marks the frame an analysis still needs a photo in,
    // and that frame's slot; null and -1 while no frame is marked.
    basalt::CCNode* getNeededFrameMark() const { return neededFrameMark; }
    int getNeededSlot() const { return neededSlot; }

protected:
    // Analyse pressed: the rate gate, then either the analysis or a
    // notice: while a photo is being read, that it still is (the frame it
    // goes to is not empty); while a frame the analysis needs is empty, a
    // notice naming that frame.
    void analyse(bool son);
    // True while a press of analyse is to do nothing at all (the
    // no-girlfriend test's verdict stands until a new photo comes).
    virtual bool awaitsNewPhoto() const { return false; }
    void startAnalysis();
    // The first of the frames an analysis needs that holds no photo; -1
    // when all do.
    int firstEmptySlot() const;
    // Tells the player which frame still needs a photo (a notice and one
    // line) and marks that frame until a photo fills it.
    void askForMissingPhoto(int slot);
    // Outlines the frame of the slot, in place of any frame outlined before.
    void markNeededFrame(int slot);
    // A photo came into the slot: its mark goes.
    void photoFilled(int slot);
    // The album or camera pressed where it answers: the banner, the last
    // photo's flags cleared, then the photo asked for, for the frame last
    // tapped; where the album and camera stand on screen, the rate box or
    // the share hint may come first instead. While a photo picked before
    // is still being read, nothing is asked for: a notice says so.
    void askForPhoto(bool camera);
    // The notice that a photo is still being read, with the table's
    // message of the key: one at a time, so that one answer closes it (a
    // press while one shows adds none). It is kept (busyNotice) until the
    // read ends, which takes it down if it still shows.
    void sayStillReading(const char* messageKey);
    // The slot the photo being read goes to: the one it was picked for,
    // whatever frame was tapped since; the frame last tapped when no pick
    // is under way.
    int slotBeingFilled() const;
    void showRateBox();
    bool rateGateApplies();
    // The album and camera buttons in the picker group, this far left and
    // right of its centre.
    void addPickerButtons(float spread);

    // Shrinks a photo or result picture to the inside of the frame button
    // with the tag, within its white border (a smaller one keeps its scale).
    void fitInFrame(basalt::CCSprite* picture, int frameTag) const;
    // Shows a photo or result picture in the frame of the slot (0 upper or
    // upper left, 1 upper right, 2 lower), fitted, in place of the one there:
    // the frame's placeholder marks and its caption go.
    void showInFrame(basalt::CCSprite* picture, int slot);
    // Buttons of this screen, calling onButton.
    basalt::ui::Button* makeButton(const char* image, int tag, const basalt::CCPoint& at);
    basalt::ui::Button* makeTextButton(int tag, const char* key, const basalt::CCPoint& at);
    // The text buttons of the rules' layout, in the main touch group; in
    // review mode share and back hidden when the rules say so.
    void addTextButtons();
    // The layer of picked photos under everything and the waiting overlay
    // over everything, no photo given yet; the reading line (addReadingLine).
    void addPhotoLayers();
    // The reading line, hidden, looked at each frame (showReading).
    void addReadingLine();
    // Where the reading line stands for the slot: the centre of its frame
    // in this layer and the width inside the frame's white border; false
    // when the screen has no such frame.
    virtual bool readingRoom(int slot, basalt::CCPoint* centre, float* inner) const;

    float frameLeftX = 0, frameRightX = 0, frameUpperY = 0, frameLowerY = 0;
    int currentSlot = 0;
    // The slot a photo was picked for, from the pick until it arrives or
    // its read ends without one; -1 while none is.
    int pickedForSlot = -1;
    bool slotFilled[3] = {false, false, false};
    bool analyseMode = false;
    basalt::ui::TouchGroup* mainGroup = nullptr;
    basalt::ui::TouchGroup* pickerGroup = nullptr;
    basalt::CCLayer* waitingOverlay = nullptr;
    basalt::CCLayer* photoFrame = nullptr;
    basalt::CCLabelTTF* resultLabelLeft = nullptr;
    basalt::CCLabelTTF* resultLabelRight = nullptr;
    basalt::CCLabelTTF* captionLabel = nullptr;
    basalt::CCLabelTTF* frameNames[3] = {};
    basalt::CCLayerColor* introHint = nullptr;
    basalt::CCLabelTTF* readingLine = nullptr;
    basalt::CCNode* neededFrameMark = nullptr;
    int neededSlot = -1;
    // The notice sayStillReading showed last, held until the read ends.
    AlertBox* busyNotice = nullptr;
    std::string m_lastPicture;

private:
    // The steps of init, in the order the screen is built.
    void addBackground();
    void placeFrames();
    void addFrameLabels();
    void addButtonGroups();
    void addResultLabels();
    void addTitle();
};

// Pieces every photo test screen is made of: a button with one image for
// both states calling the listener, the same with a white "Futura" 30
// title on the red button image, and the hidden dimming overlay with the
// waiting text centred on the screen.
basalt::ui::Button* makePhotoButton(basalt::CCObject* target, basalt::ui::SEL_TouchEvent listener, const char* image,
                                    int tag, const basalt::CCPoint& at);
basalt::ui::Button* makePhotoTextButton(basalt::CCObject* target, basalt::ui::SEL_TouchEvent listener, int tag,
                                        const char* key, const basalt::CCPoint& at);
basalt::CCLayer* makeWaitingOverlay(const basalt::CCPoint& centre);
// The white "Futura" title of the app at the size, 60 below the top edge.
void addPhotoTestTitle(GameLayer* screen, float fontSize);
// The text buttons stand in two rows this far above the bottom edge, in
// two columns either side of the centre; the waiting overlay covers all.
const float kPhotoUpperButtonRow = 220;
const float kPhotoLowerButtonRow = 140;
const float kPhotoButtonSpread = 150;
const int kWaitingOverlayZ = 200;
// The layer a picked photo's frame is drawn in, under everything.
const int kPhotoFrameTag = 110;

// The plain inside of a photo frame's picture laid over the placeholder
// marks drawn in it (the figure, the "+"), for a photo or result picture
// that stands in the frame without filling it. Added to the frame's sprite
// (once), so under whatever is drawn over the frame. The border and the
// corners' radius are the picture's; the cover keeps off the corners.
void coverFramePlaceholder(basalt::CCSprite* frame, float border, float cornerRadius);
// The frame pictures as drawn: the slot frame ("facebg3.png") plain inside
// a white border of 10, corners of radius 16; the portrait frame
// ("facebg2.png") inside a border of 14 and the inner outline on its edge,
// 3 wide, corners of radius 20.
const float kSlotFrameInside = 10;
const float kSlotFrameCorner = 16;
const float kPortraitFrameInside = 14 + 1.5f;
const float kPortraitFrameCorner = 20;

// The scene of a photo test: a new layer of the test, initialised with the
// id whatever that returns, tagged 10 in a new scene. The id is the current
// game's from then on: a picked photo goes back to the test on screen, also
// when the test was launched straight rather than from the menu.
const int kPhotoTestTag = 10;
template <class Test> basalt::CCScene* photoTestScene(int gameId)
{
    currentGameId = gameId;
    return makeTaggedGameScene<Test>(kPhotoTestTag, gameId);
}
