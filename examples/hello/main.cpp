// A game on basalt in one file: one scene with a spinning ball and a line of
// text. `hello --headless --frames 60 --screenshot shot.png` runs it without a
// window and writes its last frame.
#include <basalt/basalt.h>

using namespace basalt;

class HelloGame : public CCApplication
{
public:
    // Called once the view is open: set up the director and show the first
    // scene.
    bool applicationDidFinishLaunching() override
    {
        CCDirector* director = CCDirector::sharedDirector();
        director->setOpenGLView(CCEGLView::sharedOpenGLView());
        CCEGLView::sharedOpenGLView()->setDesignResolutionSize(480, 320, kResolutionShowAll);
        director->setAnimationInterval(1.0 / 60);

        CCScene* scene = CCScene::create();
        CCSize size = director->getWinSize();

        // Images and fonts come from the game's resources folder.
        CCSprite* ball = CCSprite::create("ball.png");
        if (!ball) {
            return false;
        }
        ball->setPosition(ccp(size.width / 2, size.height / 2));
        ball->setScale(2.0f);
        ball->runAction(CCRepeatForever::create(CCRotateBy::create(2.0f, 360)));
        scene->addChild(ball);

        CCLabelTTF* label = CCLabelTTF::create("Hello from basalt", "DejaVu Sans", 32);
        label->setPosition(ccp(size.width / 2, size.height - 40));
        scene->addChild(label);

        director->runWithScene(scene);
        return true;
    }

    void applicationDidEnterBackground() override { CCDirector::sharedDirector()->stopAnimation(); }
    void applicationWillEnterForeground() override { CCDirector::sharedDirector()->startAnimation(); }
};

int main(int argc, char** argv)
{
    HelloGame game;
    CCRunSettings settings;
    settings.title = "hello";
    settings.width = 480;
    settings.height = 320;
    if (!settings.parseCommandLine(argc, argv)) {
        return 2;
    }
    return game.run(settings);
}
