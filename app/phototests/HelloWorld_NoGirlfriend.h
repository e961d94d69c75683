#pragma once
// The no-girlfriend test (id 29): one photo in the middle of the screen,
// analyse, and two seconds later a random verdict on the looks with a line
// of figures, shown in a box over the photo while the share button pulses.
// After two analyses since launch, a user who has not shared meets the
// share hint in place of the picker.

#include <string>

#include "app/PhotoResults.h"
#include "app/GameLayer.h"
#include "extensions/GUI/Widget.h"

namespace basalt {
class CCLabelTTF;
class CCScene;
namespace ui {
class Button;
class TouchGroup;
}  // namespace ui
}  // namespace basalt

class HelloWorld_NoGirlfriend : public GameLayer, public PhotoReceiver
{
public:
    // Only its buttons hear touches.
    HelloWorld_NoGirlfriend()
        : GameLayer(Touches::None)
    {
    }
    static basalt::CCScene* scene(int gameId);
    using GameLayer::init;
    virtual bool init(int gameId);
    void onButton(basalt::CCObject* sender, basalt::ui::TouchEventType type);
    void setPickedPhoto(basalt::CCSprite* photo) override;
    void showResult(float dt);
    // The share hint's own handlers: Share shares as the Share button
    // does, Later only closes the box.
    void onMessageBoxOk(basalt::CCObject* sender);
    void onMessageBoxCancel(basalt::CCObject* sender);

    // The comment of index k (0 to 11 in Chinese, 0 to 3 otherwise).
    static const char* comment(bool chinese, int k);
    // The figures line for comment k from the draws (the table text is
    // used as a format only with its expected conversions).
    static std::string figures(const char* format, bool chinese, double a, double b);

    basalt::ui::Button* button(int tag) const;
    basalt::CCLayer* getWaitingOverlay() const { return waitingOverlay; }
    basalt::CCLayer* getResultPanel() const { return resultPanel; }
    basalt::CCLabelTTF* getCommentLabel() const { return commentLabel; }
    basalt::CCLabelTTF* getFigureLabel() const { return figureLabel; }

    static int s_analyses;

private:
    // The steps of init, in the order the screen is built.
    void addBackground();
    void addPhotoButtons();
    void addResultPanel();
    void addTextButtons();
    void addPhotoLayers();
    basalt::ui::Button* makeButton(const char* image, int tag, const basalt::CCPoint& at);

    basalt::ui::TouchGroup* mainGroup = nullptr;
    basalt::ui::TouchGroup* pickerGroup = nullptr;
    basalt::CCLayer* waitingOverlay = nullptr;
    basalt::CCLayer* photoFrame = nullptr;
    basalt::CCLayer* resultPanel = nullptr;
    basalt::CCLabelTTF* commentLabel = nullptr;
    basalt::CCLabelTTF* figureLabel = nullptr;
    basalt::ui::Button* shareButton = nullptr;
    bool hasPhoto = false;
};
