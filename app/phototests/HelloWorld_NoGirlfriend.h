#pragma once
// The no-girlfriend test (id 29): one photo in the middle of the screen,
// analyse, and two seconds later a random verdict on the looks with a line
// of figures, shown in a box over the photo while the share button pulses.
// After two analyses since launch, a user who has not shared meets the
// share hint in place of the picker. Its screen is its own (the portrait
// frame, the album and camera always on show, four text buttons) on the
// photo tests' layer.

#include <string>

#include "app/phototests/PhotoTestLayer.h"

class HelloWorld_NoGirlfriend : public PhotoTestLayer
{
public:
    static basalt::CCScene* scene(int gameId);
    using PhotoTestLayer::init;
    bool init(int gameId) override;
    void setPickedPhoto(basalt::CCSprite* photo) override;
    void showResult(float dt) override;

    const PhotoTestRules& rules() const override;
    int& analysisCount() override { return s_analyses; }

    // The comment of index k (0 to 11 in Chinese, 0 to 3 otherwise).
    static const char* comment(bool chinese, int k);
    // The figures line for comment k from the draws (the table text is
    // used as a format only with its expected conversions).
    static std::string figures(const char* format, bool chinese, double a, double b);

    basalt::CCLayer* getResultPanel() const { return resultPanel; }
    basalt::CCLabelTTF* getCommentLabel() const { return commentLabel; }
    basalt::CCLabelTTF* getFigureLabel() const { return figureLabel; }

    // Analyses since launch.
    static int s_analyses;

private:
    // The steps of init, in the order the screen is built.
    void addBackground();
    void addPhotoButtons();
    void addResultPanel();

    basalt::CCLayer* resultPanel = nullptr;
    basalt::CCLabelTTF* commentLabel = nullptr;
    basalt::CCLabelTTF* figureLabel = nullptr;
    basalt::ui::Button* shareButton = nullptr;

protected:
    // Only a new photo is analysed: the verdict stands until one comes.
    bool awaitsNewPhoto() const override;
};
