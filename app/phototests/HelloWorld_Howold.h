#pragma once
// The age test (id 25): a picked photo goes to the face service, and each
// face it finds gets a box on the photo, its age above the box and a male
// or female marker beside the age. The result is polled once a second; a
// rate box comes up on album or camera after the third drawn result and a
// share box after the fifth, counted for the life of the process. While a
// picked photo is read, the frame says so.

#include "app/phototests/PhotoTestLayer.h"

class HelloWorld_Howold : public PhotoTestLayer
{
public:
    static basalt::CCScene* scene(int gameId);
    using PhotoTestLayer::init;
    bool init(int gameId) override;
    void showWaiting() override;
    void pollFaceResult(float dt);
    void drawFaceResults();

    const PhotoTestRules& rules() const override;
    int& analysisCount() override { return s_analyses; }

    basalt::CCSprite* getMaleMarker() const { return maleMarker; }
    basalt::CCSprite* getFemaleMarker() const { return femaleMarker; }
    basalt::CCLayer* getPhotoFrame() const { return photoFrame; }
    // The frame picture the photo is shown over.
    basalt::CCSprite* getPortraitFrame() const { return portraitFrame; }

    // Results drawn since launch.
    static int s_analyses;

protected:
    // The reading line stands in the portrait frame.
    bool readingRoom(int slot, basalt::CCPoint* centre, float* inner) const override;

private:
    // The steps of init.
    void addPictures();
    void addButtons();
    void addFaceLayers();

    basalt::CCSprite* maleMarker = nullptr;
    basalt::CCSprite* femaleMarker = nullptr;
    basalt::CCSprite* portraitFrame = nullptr;
};
