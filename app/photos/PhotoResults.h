#pragma once
// What the photo picker and the face analysis share with the photo tests:
// the faces of the last successful analysis, the three photo flags, the
// fitting scale of a picked photo and its hand-over to the running test.
//
// Everything here is read and written on the main thread only: the picker,
// the photo tests' polls and the menus run there, and the face analysis
// thread never touches any of it; it hands its outcome to the main thread
// through the scheduler, which publishes a whole new face list before
// raising faceResultReady. So they are plain values, not atomics.

#include <vector>

namespace basalt {
class CCSprite;
}

// One analysed face; sizes and centre in percent of the photo, the centre
// measured from its top-left corner.
struct MyFaceResult
{
    MyFaceResult(float w, float h, float cx, float cy, int g, int a)
        : width(w)
        , height(h)
        , centerX(cx)
        , centerY(cy)
        , gender(g)
        , age(a)
    {
    }
    float width;
    float height;
    float centerX;
    float centerY;
    int gender;  // 1 male, 0 female
    int age;
};

// The faces of the last successful analysis, in the service's order.
extern std::vector<MyFaceResult> faceResults;
// 1: faceResults holds a fresh result not yet drawn.
extern int faceResultReady;
// 1: the last analysis failed or found no face.
extern int faceDetectFailed;
// 1: the last pick or shot could not start (no such source).
extern int photoPickerUnavailable;
// 1: a picked photo is being read, from the pick until the photo is handed
// over or its alert shows; the photo tests say so in the frame meanwhile.
extern int photoBeingRead;

// Main thread: a successful analysis. Replaces the list, stores its size
// under "num", then clears faceDetectFailed and raises faceResultReady.
void publishFaceResults(std::vector<MyFaceResult> faces);
// Main thread: a failed analysis. The list keeps its content.
void markFaceAnalysisFailed();
// Clears the list and the four flags (a fresh launch; tests).
void resetPhotoState();

// Which photo test a game id runs: 25 the age test, 29 the no-girlfriend
// test, 30 to 35 the picture tests; any other id not one. The rules below go
// by the kind, so the ids are read here only.
enum class PhotoTestKind {
    NotOne,
    Age,
    NoGirlfriend,
    Pictures
};
PhotoTestKind photoTestKind(int gameId);

// The inside of a photo frame, within its white border: a picked photo is
// shown fitted in it, never larger.
constexpr float kPhotoFrameWidth = 388.8f;
constexpr float kPhotoFrameHeight = 405.0f;

// The scale a picked photo of the given size is handed over with:
// k x min(388.8 / width, 405 / height), k = 0.5 for ids 30 to 35, 0.8 for
// id 29, 1 otherwise. A photo without area gets 0.
float pickedPhotoScale(int gameId, float width, float height);

// The tag a photo is handed over with. A photo test shows the picture of
// its slot s (0 to 2) as its child tagged kPickedPhotoTag + s; the age test
// finds the photo in its frame by this tag.
const int kPickedPhotoTag = 100;

// What a photo test offers the hand-over.
class PhotoReceiver
{
public:
    virtual ~PhotoReceiver() = default;
    // The slot tests and the no-girlfriend test take the photo sprite.
    virtual void setPickedPhoto(basalt::CCSprite* photo) = 0;
    // The age test: the overlay goes up before its frame gets the photo.
    virtual void showWaiting() {}
};

// The game ids whose test receives picked photos: 25 and 29 to 35.
bool isPhotoTestId(int gameId);

// Gives the sprite (already placed and scaled) to the running scene's child
// tagged 10, by game id: 25 puts it, after showWaiting, into that layer's
// child tagged 110 in place of everything there; 29 to 35 call
// setPickedPhoto. Any other id, no running scene, no such child or a child
// that takes no photos: nothing is handed over. Returns whether it was.
bool handOverPhoto(basalt::CCSprite* photo, int gameId);
