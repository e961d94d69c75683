#include "support/GameHarness.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/bridge/AppBridge.h"
#include "app/base/AppConfig.h"
#include "app/launch/AppDelegate.h"
#include "app/base/AppUtils.h"
#include "app/play/GameOverLayer.h"
#include "app/base/GameRandom.h"
#include "app/base/GameRegistry.h"
#include "app/catalogue/BuiltGames.h"
#include "app/base/GameSound.h"
#include "app/base/RemoteSwitches.h"
#include "basalt/base/CCAffineTransform.h"
#include "basalt/base/CCArray.h"
#include "basalt/director/CCDirector.h"
#include "basalt/layers/CCLayer.h"
#include "basalt/nodes/CCNode.h"
#include "basalt/view/CCEGLView.h"
#include "basalt/platform/preferences/CCUserDefault.h"
#include "basalt/support/CCNotificationCenter.h"
#include "basalt/touch/CCTouch.h"
#include "basalt/touch/CCTouchDelegateProtocol.h"
#include "extensions/GUI/Button.h"
#include "extensions/network/CCHttpClient.h"
#include "support/AppSession.h"
#include "support/RecordedSounds.h"
#include "support/SettableClock.h"
#include "support/SyntheticTouch.h"

using namespace basalt;

namespace kelmor_test {

namespace {

enum Phase {
    kBegin,
    kMove,
    kEnd,
    kCancel
};

CCNode* search(CCNode* node, const std::function<bool(CCNode*)>& match)
{
    if (!node) return nullptr;
    if (match(node)) return node;
    CCArray* children = node->getChildren();
    if (!children) return nullptr;
    for (unsigned int i = 0; i < children->count(); ++i) {
        CCNode* found = search(static_cast<CCNode*>(children->objectAtIndex(i)), match);
        if (found) return found;
    }
    return nullptr;
}

// Runs draw with the frame's writes held to one box (a scissor box), and
// leaves the scissor test as it found it.
template <typename Draw> void drawInsideBox(int x, int y, int width, int height, Draw draw)
{
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    const GLboolean scissored = glIsEnabled(GL_SCISSOR_TEST);
    glScissor(x, y, width, height);
    glEnable(GL_SCISSOR_TEST);
    draw();
    if (!scissored) glDisable(GL_SCISSOR_TEST);
    glScissor(box[0], box[1], box[2], box[3]);
}

}  // namespace

GameHarness::GameHarness(unsigned int seed)
{
    resetAppSettings();
    resetRemoteSwitches();
    resetInterstitialTurn();
    gameOverCount = 0;
    m_gl = &test::HeadlessGL::instance();
    m_gl->makeCurrent();
    AppSession& session = AppSession::start(*m_gl);
    m_clock = &session.clock;
    m_clock->clock().set(ccTimevalFromSeconds(1000.0));
    m_platform.reset(new RecordingPlatform());
    m_director = CCDirector::sharedDirector();
    m_view = CCEGLView::sharedOpenGLView();
    // The blank scene stands for the menu the games are pushed over.
    m_menu = session.blankScene();
    m_touches.reset(new test::SyntheticTouches(m_view));
    m_view->setDesignResolutionSize(640, 960, kResolutionNoBorder);
    m_director->setAnimationInterval(kFrameTime);

    // Every write replaces and syncs the whole store: a key that already
    // reads as cleared is left alone.
    CCUserDefault* d = CCUserDefault::sharedUserDefault();
    if (d->getBoolForKey("hasrate100")) d->setBoolForKey("hasrate100", false);
    if (d->getIntegerForKey("vorkeshkey") != 0) d->setIntegerForKey("vorkeshkey", 0);
    if (d->getIntegerForKey("isSharedKey100") != 0) d->setIntegerForKey("isSharedKey100", 0);

    // The app's tables start fresh; the images they name are cached.
    AppDelegate::loadSharedResources();
    registerBuiltGames();
    fixSeed(seed);
    setGameSoundListener(this);

    // The clock went back to its start: the first frame takes no time.
    m_director->setNextDeltaTimeZero(true);
    step();
}

GameHarness::~GameHarness()
{
    // The state the case ends in (a panel, an explosion) is drawn at least
    // once, whatever frame it stopped on.
    drawFrame();
    m_touches.reset();
    extension::CCHttpClient::destroyInstance();
    // Back to the menu scene. Nothing of the case may run any more (its
    // objects are going). A case that ended the director leaves a new one
    // with no view: the next harness starts the app again.
    AppSession::returnTo(m_menu);
    m_director = CCDirector::sharedDirector();
    CCNotificationCenter::purgeNotificationCenter();
    CCUserDefault::purgeSharedUserDefault();
    m_platform.reset();
    AppDelegate::releaseSharedResources();
    registerBuiltGames();
    m_gl->makeCurrent();
    unfixGameSeed();
    pinRandomFloatAtMaximum(false);
    setGameSoundListener(nullptr);
    resetAppSettings();
    resetRemoteSwitches();
}

void GameHarness::gameEffectPlayed(const char* name)
{
    m_effects.push_back(name);
    recordEffectInLiveLists(name);
}

CCScene* GameHarness::start(int gameId, int level)
{
    if (level == 0) {
        if (startGameFromMenu(gameId) != kGameStarted) return nullptr;
    } else {
        // A chosen level: the menu's push, with the level given.
        if (!isGameBuilt(gameId)) return nullptr;
        applyGameDesign(gameId);
        CCScene* scene = createGameScene(gameId, level);
        if (!scene) return nullptr;
        m_director->pushScene(scene);
    }
    step();
    CCScene* scene = m_director->getRunningScene();
    return scene == m_menu ? nullptr : scene;
}

void GameHarness::useDesignOf(int gameId)
{
    applyGameDesign(gameId);
}

void GameHarness::pushSceneOf(CCLayer* layer)
{
    CCScene* scene = CCScene::create();
    scene->addChild(layer);
    m_director->pushScene(scene);
}

void GameHarness::pushLayer(CCLayer* layer)
{
    pushSceneOf(layer);
    step();
}

void GameHarness::pushLayer(int gameId, CCLayer* layer)
{
    useDesignOf(gameId);
    pushSceneOf(layer);
    step(1, 0);
}

void GameHarness::pinRandomToMaximum(bool pinned)
{
    pinRandomFloatAtMaximum(pinned);
}

int GameHarness::timesPlayed(const char* name) const
{
    return static_cast<int>(std::count(m_effects.begin(), m_effects.end(), std::string(name)));
}

CCNode* GameHarness::findNode(const std::function<bool(CCNode*)>& match) const
{
    return search(runningScene(), match);
}

void GameHarness::leave()
{
    if (m_director->getRunningScene() != m_menu) m_director->popScene();
    step();
}

CCScene* GameHarness::runningScene() const
{
    return m_director->getRunningScene();
}

void GameHarness::step(int frames, double dt)
{
    for (int i = 0; i < frames; ++i) {
        m_clock->advance(dt);
        if (++m_ticks % kDrawnFrameEvery == 0) {
            // Every node draws as on screen, but the driver, which the
            // sanitizers do not look into, fills one pixel of the frame
            // instead of all of them: the frame is not read.
            drawInsideBox(0, 0, 1, 1, [this] { m_director->mainLoop(); });
        } else {
            m_director->mainLoopWithoutDrawing();
        }
        m_frameDrawn = false;
    }
}

void GameHarness::drawFrame() const
{
    CCDirector* director = CCDirector::sharedDirector();
    if (m_frameDrawn || !director->getOpenGLView()) return;
    director->renderScene();
    m_frameDrawn = true;
}

void GameHarness::stepSeconds(double seconds)
{
    step(static_cast<int>(std::ceil(seconds / kFrameTime - 1e-6)));
}

bool GameHarness::stepUntil(const std::function<bool()>& done, int maxFrames)
{
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        step();
    }
    return done();
}

double GameHarness::seconds() const
{
    return m_clock->seconds();
}

void GameHarness::fixSeed(unsigned int seed)
{
    fixGameSeed(seed);
}

CCPoint GameHarness::toFramePixel(const CCPoint& design) const
{
    const CCRect& viewport = m_view->getViewPortRect();
    return CCPoint(design.x * m_view->getScaleX() + viewport.origin.x,
                   design.y * m_view->getScaleY() + viewport.origin.y);
}

void GameHarness::report(int phase, const std::vector<Touch>& touches)
{
    std::vector<test::SyntheticTouches::Point> points;
    for (const Touch& t : touches) {
        // The view takes frame pixels with the origin at the top left.
        CCPoint ui = m_director->convertToUI(t.at);
        const CCRect& viewport = m_view->getViewPortRect();
        points.push_back(
            {t.id, ui.x * m_view->getScaleX() + viewport.origin.x, ui.y * m_view->getScaleY() + viewport.origin.y});
    }
    switch (phase) {
    case kBegin: m_touches->begin(points); break;
    case kMove: m_touches->move(points); break;
    case kCancel: m_touches->cancel(points); break;
    default: m_touches->end(points); break;
    }
}

void GameHarness::touchBegin(const CCPoint& at, int id)
{
    report(kBegin, {{id, at}});
}
void GameHarness::touchMove(const CCPoint& at, int id)
{
    report(kMove, {{id, at}});
}
void GameHarness::touchEnd(const CCPoint& at, int id)
{
    report(kEnd, {{id, at}});
}
void GameHarness::touchCancel(const CCPoint& at, int id)
{
    report(kCancel, {{id, at}});
}
void GameHarness::touchesBegin(const std::vector<Touch>& touches)
{
    report(kBegin, touches);
}
void GameHarness::touchesMove(const std::vector<Touch>& touches)
{
    report(kMove, touches);
}
void GameHarness::touchesEnd(const std::vector<Touch>& touches)
{
    report(kEnd, touches);
}
void GameHarness::touchesCancel(const std::vector<Touch>& touches)
{
    report(kCancel, touches);
}

void GameHarness::tap(const CCPoint& at, int id)
{
    tap(std::vector<Touch>{{id, at}});
}

void GameHarness::tap(const std::vector<Touch>& touches)
{
    report(kBegin, touches);
    report(kEnd, touches);
}

void GameHarness::tapNode(CCNode* node)
{
    if (!node) {
        ADD_FAILURE() << "tapNode: no node";
        return;
    }
    CCPoint world = node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition())
                                      : node->getPosition();
    tap(world);
}

bool GameHarness::claimsTouch(CCTouchDelegate* handler, const CCPoint& at)
{
    if (!handler) {
        ADD_FAILURE() << "claimsTouch: no handler";
        return false;
    }
    CCPoint ui = m_director->convertToUI(at);
    CCTouch* touch = new CCTouch();
    touch->setTouchInfo(0, ui.x, ui.y);
    bool claimed = handler->ccTouchBegan(touch, nullptr);
    touch->release();
    return claimed;
}

GameOverLayer* GameHarness::panel() const
{
    return find<GameOverLayer>();
}

void GameHarness::expectPanel(int gameId, int score, int vorkeshkey) const
{
    PanelResult r = result();
    ASSERT_TRUE(r.shown) << "no panel for game " << gameId;
    EXPECT_EQ(gameId, r.gameId);
    EXPECT_FALSE(r.failed) << "game " << gameId;
    EXPECT_EQ(score, r.score) << "game " << gameId;
    if (vorkeshkey >= 0) {
        EXPECT_EQ(vorkeshkey, intPreference("vorkeshkey")) << "game " << gameId;
    }
}

PanelResult GameHarness::result() const
{
    PanelResult r;
    GameOverLayer* p = panel();
    if (!p) return r;
    r.shown = true;
    r.gameId = p->getGameId();
    r.failed = p->isFailed();
    r.reportedScore = p->getReportedScore();
    r.score = static_cast<int>(r.reportedScore);
    return r;
}

bool GameHarness::pressPanelButton(int tag)
{
    GameOverLayer* p = panel();
    ui::Button* button = p ? p->buttonWithTag(tag) : nullptr;
    if (!button) return false;
    tapNode(button);
    return true;
}

bool GameHarness::retry()
{
    step();
    CCScene* before = runningScene();
    if (!pressPanelButton(4)) return false;
    step(2);
    return runningScene() != before && runningScene() != m_menu && !panel();
}

bool GameHarness::backToMenu()
{
    step();
    if (!pressPanelButton(1)) return false;
    step(2);
    return runningScene() == m_menu;
}

int GameHarness::intPreference(const char* key) const
{
    return CCUserDefault::sharedUserDefault()->getIntegerForKey(key);
}

// Every write replaces and syncs the whole store: a key that is there and
// already reads as the value (whatever default the reader gives) is left
// alone.
void GameHarness::setIntPreference(const char* key, int value)
{
    CCUserDefault* d = CCUserDefault::sharedUserDefault();
    if (d->getIntegerForKey(key, value) == value && d->getIntegerForKey(key, ~value) == value) return;
    d->setIntegerForKey(key, value);
}

bool GameHarness::boolPreference(const char* key) const
{
    return CCUserDefault::sharedUserDefault()->getBoolForKey(key);
}

void GameHarness::setBoolPreference(const char* key, bool value)
{
    CCUserDefault* d = CCUserDefault::sharedUserDefault();
    if (d->getBoolForKey(key, !value) == value) return;
    d->setBoolForKey(key, value);
}

test::Pixel GameHarness::pixelAt(const CCPoint& design) const
{
    drawFrame();
    CCPoint p = toFramePixel(design);
    return m_gl->readPixel(static_cast<int>(p.x), static_cast<int>(p.y));
}

test::Pixel GameHarness::pixelDrawnAt(const CCPoint& design)
{
    const CCPoint p = toFramePixel(design);
    const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    drawInsideBox(x, y, 1, 1, [&] { m_director->renderScene(); });
    return m_gl->readPixel(x, y);
}

bool GameHarness::savePicture(const std::string& path) const
{
    drawFrame();
    return m_gl->savePNG(path);
}

bool GameHarness::drawWithAndWithout(CCNode* node, std::vector<uint8_t>& with, std::vector<uint8_t>& without)
{
    const CCRect box = worldBox(node);
    const CCPoint low = toFramePixel(box.origin), high = toFramePixel(CCPoint(box.getMaxX(), box.getMaxY()));
    const int left = std::max(0, static_cast<int>(low.x)), bottom = std::max(0, static_cast<int>(low.y));
    const int right = std::min(m_gl->width(), static_cast<int>(high.x) + 1);
    const int top = std::min(m_gl->height(), static_cast<int>(high.y) + 1);
    if (left >= right || bottom >= top) return false;
    const int width = right - left, height = top - bottom;
    // Only the node's box is read, and the scene, with the node and without
    // it, is drawn into that box alone (a scissor box) unless the whole
    // frame stands drawn: what lands inside it is what a whole frame would
    // hold there.
    auto readBox = [&] {
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    };
    if (!m_frameDrawn && m_director->getOpenGLView()) {
        drawInsideBox(left, bottom, width, height, [this] { m_director->renderScene(); });
    }
    with = readBox();
    const bool visible = node->isVisible();
    node->setVisible(false);
    drawInsideBox(left, bottom, width, height, [this] { m_director->renderScene(); });
    without = readBox();
    node->setVisible(visible);
    // The frame holds the scene without the node in its box: the next read
    // draws it whole again.
    m_frameDrawn = false;
    return true;
}

int GameHarness::pixelsDrawnBy(CCNode* node)
{
    std::vector<uint8_t> with, without;
    if (!drawWithAndWithout(node, with, without)) return 0;
    int changed = 0;
    for (size_t i = 0; i < with.size(); i += 4) {
        if (with[i] != without[i] || with[i + 1] != without[i + 1] || with[i + 2] != without[i + 2]) ++changed;
    }
    return changed;
}

double GameHarness::inkContrast(CCNode* text)
{
    std::vector<uint8_t> with, without;
    if (!drawWithAndWithout(text, with, without)) return 0;
    auto at = [](const std::vector<uint8_t>& frame, size_t i) {
        return test::Pixel{frame[i], frame[i + 1], frame[i + 2], 255};
    };
    auto distance = [&](size_t i) {
        return std::abs(with[i] - without[i]) + std::abs(with[i + 1] - without[i + 1]) +
               std::abs(with[i + 2] - without[i + 2]);
    };
    // The ink's own colour: where the text changed the frame most, a pixel
    // its glyphs cover whole rather than one of their soft edges.
    size_t core = 0;
    int most = 0;
    for (size_t i = 0; i < with.size(); i += 4) {
        if (distance(i) > most) {
            most = distance(i);
            core = i;
        }
    }
    if (most == 0) return 0;
    const test::Pixel ink = at(with, core);
    // Against the least contrasting of what lies under its ink.
    double least = 21;
    for (size_t i = 0; i < with.size(); i += 4) {
        if (distance(i) > 0) least = std::min(least, contrastRatio(ink, at(without, i)));
    }
    return least;
}

CCRect worldBox(CCNode* node)
{
    const CCSize& size = node->getContentSize();
    const CCPoint& anchor = node->getAnchorPoint();
    const CCPoint& placed = node->getAnchorPointInPoints();
    CCRect box(placed.x - anchor.x * size.width, placed.y - anchor.y * size.height, size.width, size.height);
    return CCRectApplyAffineTransform(box, node->nodeToWorldTransform());
}

double contrastRatio(const test::Pixel& a, const test::Pixel& b)
{
    auto luminance = [](const test::Pixel& p) {
        auto linear = [](uint8_t c) {
            double v = c / 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(p.r) + 0.7152 * linear(p.g) + 0.0722 * linear(p.b);
    };
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace kelmor_test
