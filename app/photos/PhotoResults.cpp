/*
 * Holds the globals shared by the photo tests and the rules for passing a picked photo to the
 * running one. An analysis outcome goes through publishFaceResults or markFaceAnalysisFailed,
 * which set the flags the age test polls. handOverPhoto accepts a photo and picks its route by
 * photoTestKind, so a new id has to be known there first.
 */
#include "app/photos/PhotoResults.h"

#include <algorithm>

#include "basalt/director/CCDirector.h"
#include "basalt/layers/CCScene.h"
#include "basalt/base/CCCommon.h"
#include "basalt/platform/preferences/CCUserDefault.h"
#include "basalt/sprites/CCSprite.h"

using namespace basalt;

std::vector<MyFaceResult> faceResults;
int faceResultReady = 0;
int faceDetectFailed = 0;
int photoPickerUnavailable = 0;
int photoBeingRead = 0;

void publishFaceResults(std::vector<MyFaceResult> faces)
{
    // A result still unread is withdrawn before the list changes under it.
    faceResultReady = 0;
    faceResults = std::move(faces);
    CCUserDefault::sharedUserDefault()->setIntegerForKey("num", static_cast<int>(faceResults.size()));
    // HelloWorld_Howold::pollFaceResult lets a failure win over a ready result, so an earlier
    // failure left standing would keep these faces from being drawn.
    faceDetectFailed = 0;
    faceResultReady = 1;
}

void markFaceAnalysisFailed()
{
    faceDetectFailed = 1;
    faceResultReady = 0;
}

void resetPhotoState()
{
    faceResults.clear();
    faceResultReady = 0;
    faceDetectFailed = 0;
    photoPickerUnavailable = 0;
    photoBeingRead = 0;
}

PhotoTestKind photoTestKind(int gameId)
{
    if (gameId == 25) return PhotoTestKind::Age;
    if (gameId == 29) return PhotoTestKind::NoGirlfriend;
    if (gameId >= 30 && gameId <= 35) return PhotoTestKind::Pictures;
    return PhotoTestKind::NotOne;
}

float pickedPhotoScale(int gameId, float width, float height)
{
    // Negated comparisons refuse NaN as well as zero and negative sizes.
    if (!(width > 0) || !(height > 0)) return 0;
    float k = 1;
    switch (photoTestKind(gameId)) {
    case PhotoTestKind::Pictures: k = 0.5f; break;
    case PhotoTestKind::NoGirlfriend: k = 0.8f; break;
    default: break;
    }
    // The tighter side decides: for id 29 a 1000 x 500 photo gives 0.8 x min(0.3888, 0.81), about
    // 0.311.
    return k * std::min(kPhotoFrameWidth / width, kPhotoFrameHeight / height);
}

bool isPhotoTestId(int gameId)
{
    return photoTestKind(gameId) != PhotoTestKind::NotOne;
}

bool handOverPhoto(CCSprite* photo, int gameId)
{
    if (!photo) {
        CCLog("photo hand-over refused: no photo");
        return false;
    }
    if (!isPhotoTestId(gameId)) return false;
    CCScene* scene = CCDirector::sharedDirector()->getRunningScene();
    if (!scene) return false;
    CCNode* layer = scene->getChildByTag(10);
    // Casting a null layer gives null, so the next check covers a missing child too.
    PhotoReceiver* receiver = dynamic_cast<PhotoReceiver*>(layer);
    if (!receiver) return false;
    if (photoTestKind(gameId) == PhotoTestKind::Age) {
        // Looked up before showWaiting, so that a refusal does not raise the overlay.
        CCNode* frame = layer->getChildByTag(110);
        if (!frame) return false;
        receiver->showWaiting();
        frame->removeAllChildren();
        frame->addChild(photo);
        return true;
    }
    receiver->setPickedPhoto(photo);
    return true;
}
