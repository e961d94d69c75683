// What the player sees of the result panel and the message box: drawn
// headless and read back, the game behind the panel left where it was
// drawn and its score hidden, and every text a box can show inside the
// box. Set KELMOR_TEST_PICTURES to a folder to keep the pictures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/AppFixture.h"
#include "app/alerts/AlertBox.h"
#include "app/base/AppUtils.h"
#include "app/play/GameOverLayer.h"
#include "app/base/GameRegistry.h"
#include "app/play/GameScene.h"
#include "app/bridge/MyMessageBox.h"
#include "app/base/SafeText.h"
#include "basalt/base/CCDictionary.h"
#include "basalt/base/CCString.h"
#include "basalt/labels/CCLabelBMFont.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/layers/CCScene.h"
#include "basalt/menus/CCMenuItem.h"
#include "extensions/GUI/Button.h"
#include "extensions/GUI/CCScale9Sprite.h"
#include "support/GameHarness.h"

using namespace basalt;
using namespace kelmor_test;

namespace {

bool inside(const CCRect& inner, const CCRect& outer)
{
    const float slack = 0.5f;
    return inner.getMinX() >= outer.getMinX() - slack && inner.getMaxX() <= outer.getMaxX() + slack &&
           inner.getMinY() >= outer.getMinY() - slack && inner.getMaxY() <= outer.getMaxY() + slack;
}

std::string describe(const CCRect& r)
{
    return "(" + std::to_string(r.getMinX()) + ", " + std::to_string(r.getMinY()) + ") to (" +
           std::to_string(r.getMaxX()) + ", " + std::to_string(r.getMaxY()) + ")";
}

// The caption a box's button draws (null when the button has none). The
// button itself spans more of the box than its caption.
CCNode* captionOf(CCMenuItem* item)
{
    CCMenuItemLabel* button = dynamic_cast<CCMenuItemLabel*>(item);
    return button ? button->getLabel() : nullptr;
}

// Every node under the node, depth first.
void collect(CCNode* node, std::vector<CCNode*>& out)
{
    CCArray* children = node->getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        CCNode* child = static_cast<CCNode*>(children->objectAtIndex(i));
        out.push_back(child);
        collect(child, out);
    }
}

class PanelPictureTest : public AppFixture
{
protected:
    void keep(const char* name)
    {
        const char* folder = getenv("KELMOR_TEST_PICTURES");
        if (folder) gl->savePNG(std::string(folder) + "/" + name);
    }
    // A frame drawn when its picture is kept, else ticked: the scene
    // switch and the frame's autoreleased objects go either way.
    void tickOrDraw()
    {
        if (getenv("KELMOR_TEST_PICTURES")) {
            frame();
        } else {
            tick();
        }
    }
    int brightness(int x, int y)
    {
        basalt::test::Pixel p = gl->readPixel(x, y);
        return p.r + p.g + p.b;
    }
    // The frame pixel under a world point of the design in use.
    basalt::test::Pixel pixelAt(const CCPoint& world)
    {
        const CCRect& viewport = view->getViewPortRect();
        return gl->readPixel(static_cast<int>(world.x * view->getScaleX() + viewport.origin.x),
                             static_cast<int>(world.y * view->getScaleY() + viewport.origin.y));
    }
    // The frame's pixels inside a box of the world that ink darkens past
    // half their light.
    int darkPixelsIn(const CCRect& world)
    {
        const CCRect& viewport = view->getViewPortRect();
        const int left = std::max(0, static_cast<int>(world.getMinX() * view->getScaleX() + viewport.origin.x));
        const int bottom = std::max(0, static_cast<int>(world.getMinY() * view->getScaleY() + viewport.origin.y));
        const int right = std::min(gl->width(),
                                   static_cast<int>(world.getMaxX() * view->getScaleX() + viewport.origin.x));
        const int top = std::min(gl->height(),
                                 static_cast<int>(world.getMaxY() * view->getScaleY() + viewport.origin.y));
        const std::vector<uint8_t> pixels = gl->readAll();
        int dark = 0;
        for (int y = bottom; y < top; ++y) {
            for (int x = left; x < right; ++x) {
                const uint8_t* p = &pixels[(static_cast<size_t>(y) * gl->width() + x) * 4];
                dark += p[0] + p[1] + p[2] < 3 * 128;
            }
        }
        return dark;
    }
    CCRect visibleRect()
    {
        return CCRect(director->getVisibleOrigin().x, director->getVisibleOrigin().y, director->getVisibleSize().width,
                      director->getVisibleSize().height);
    }
    // A game's stand-in: a light layer pushed over the blank scene.
    CCLayer* pushGame()
    {
        CCScene* game = CCScene::create();
        CCLayer* layer = CCLayer::create();
        layer->addChild(CCLayerColor::create(ccc4(230, 230, 230, 255)));
        game->addChild(layer);
        director->pushScene(game);
        frame();
        return layer;
    }
};

TEST_F(PanelPictureTest, PanelDimsTheGameAndTheBoxDimsThePanel)
{
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    CCScene* game = CCScene::create();
    game->addChild(CCLayerColor::create(ccc4(230, 230, 230, 255)));
    director->replaceScene(game);
    frame();
    frame();
    // A corner away from every panel element.
    int x = 20, y = gl->height() / 2;
    int bright = brightness(x, y);

    CCUserDefault::sharedUserDefault()->setIntegerForKey("vorkeshkey", 40);
    gameOverCount = 0;
    GameOverLayer* panel = new GameOverLayer();
    panel->autorelease();
    panel->initWithResult(1, false, 2.7f);
    game->addChild(panel, 100);
    frame();
    keep("panel.png");
    int dimmed = brightness(x, y);
    // Alpha 200 of black leaves about a fifth of the light.
    EXPECT_LT(dimmed, bright / 3);
    EXPECT_GT(dimmed, 0);

    MyMessageBox::show("Rate us?", panel, menu_selector(GameOverLayer::onMessageBoxOk),
                       menu_selector(GameOverLayer::onMessageBoxCancel), kMessageBoxRatePrompt);
    frame();
    keep("panel-box.png");
    EXPECT_LT(brightness(x, y), dimmed);
}

TEST_F(PanelPictureTest, PanelLeavesTheGameWhereItWasDrawnAndFitsItsVisibleArea)
{
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    frame();
    // Ids whose design is not the menus' 640 x 960 no border.
    for (int id : {8, 11, 18, 22, 14}) {
        SCOPED_TRACE(id);
        applyGameDesign(id);
        const CCSize design = view->getDesignResolutionSize();
        const ResolutionPolicy policy = view->getResolutionPolicy();
        CCLayer* game = pushGame();
        // A red mark at the left edge, halfway up, clear of the panel.
        CCRect visible = visibleRect();
        CCPoint mark(visible.getMinX() + 30, (visible.getMinY() + visible.getMaxY()) / 2);
        CCLayerColor* square = CCLayerColor::create(ccc4(255, 0, 0, 255), 40, 40);
        square->setPosition(mark - CCPoint(20, 20));
        game->addChild(square);
        frame();
        basalt::test::Pixel before = pixelAt(mark);
        ASSERT_GT(before.r, 200);
        ASSERT_LT(before.g, 50);

        GameOverLayer* panel = showResultPanel(game, id, false, 3, 100);
        frame();
        keep(("panel-over-" + std::to_string(id) + ".png").c_str());
        EXPECT_EQ(design.width, view->getDesignResolutionSize().width);
        EXPECT_EQ(design.height, view->getDesignResolutionSize().height);
        EXPECT_EQ(policy, view->getResolutionPolicy());
        // The mark is still there, dimmed: the game did not move or scale.
        basalt::test::Pixel after = pixelAt(mark);
        EXPECT_GT(after.r, 20) << basalt::test::toString(after);
        EXPECT_LT(after.g, 10) << basalt::test::toString(after);
        EXPECT_LT(after.r, before.r);
        // Every button the player can press lies in the visible area.
        for (int tag : {1, 3, 4}) {
            ui::Button* button = panel->buttonWithTag(tag);
            ASSERT_NE(nullptr, button) << tag;
            EXPECT_TRUE(inside(worldBox(button), visible)) << tag << ": " << describe(worldBox(button));
        }

        // Back leaves for the menus' design.
        tapNode(panel->buttonWithTag(1));
        frame();
        EXPECT_EQ(640, view->getDesignResolutionSize().width);
        EXPECT_EQ(960, view->getDesignResolutionSize().height);
        EXPECT_EQ(kResolutionNoBorder, view->getResolutionPolicy());
    }
}

TEST_F(PanelPictureTest, PanelHidesTheGamesScore)
{
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    frame();
    // The same panel over the same game drawn without and with a score at
    // the top (as the one-pixel game's bold black one, and a stage-font
    // one): the score must leave no pixel.
    std::vector<uint8_t> shown[2];
    CCRect scoreArea;
    for (int withScore = 0; withScore < 2; ++withScore) {
        CCLayer* game = pushGame();
        CCRect visible = visibleRect();
        CCPoint at((visible.getMinX() + visible.getMaxX()) / 2, visible.getMaxY() - 100);
        if (withScore) {
            CCLabelTTF* bold = CCLabelTTF::create("0", "Verdana-Bold", 50);
            bold->setColor(ccc3(0, 0, 0));
            bold->setTag(kGameScoreTag);
            bold->setPosition(at);
            game->addChild(bold);
            CCLabelBMFont* stage = makeStageScoreLabel();
            ASSERT_NE(nullptr, stage);
            stage->setString("88");
            stage->setPosition(at - CCPoint(0, 60));
            game->addChild(stage, 50);
            CCRect a = worldBox(bold), b = worldBox(stage);
            float left = std::min(a.getMinX(), b.getMinX()), bottom = std::min(a.getMinY(), b.getMinY());
            scoreArea = CCRect(left, bottom, std::max(a.getMaxX(), b.getMaxX()) - left,
                               std::max(a.getMaxY(), b.getMaxY()) - bottom);
        }
        gameOverCount = 0;
        showResultPanel(game, 24, false, 0, 100);
        frame();
        keep(withScore ? "panel-score.png" : "panel-no-score.png");
        shown[withScore] = gl->readAll();
        director->popScene();
        frame();
    }
    ASSERT_EQ(shown[0].size(), shown[1].size());
    const CCRect& viewport = view->getViewPortRect();
    int differing = 0;
    for (float y = scoreArea.getMinY(); y < scoreArea.getMaxY(); y += 1) {
        for (float x = scoreArea.getMinX(); x < scoreArea.getMaxX(); x += 1) {
            int px = static_cast<int>(x * view->getScaleX() + viewport.origin.x);
            int py = static_cast<int>(y * view->getScaleY() + viewport.origin.y);
            if (px < 0 || py < 0 || px >= gl->width() || py >= gl->height()) continue;
            size_t i = (static_cast<size_t>(py) * gl->width() + px) * 4;
            if (shown[0][i] != shown[1][i] || shown[0][i + 1] != shown[1][i + 1] ||
                shown[0][i + 2] != shown[1][i + 2]) {
                ++differing;
            }
        }
    }
    EXPECT_EQ(0, differing) << "score pixels in " << describe(scoreArea);
}

// Every text the app shows in a message box or an alert, in both
// languages, laid out inside the box's frame: the text above the divider,
// each caption in its own part of the width.
TEST_F(PanelPictureTest, EveryBoxTextFitsItsFrame)
{
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    tick();
    struct Box
    {
        const char* text;  // a key of the string table, or the text itself
        const char* message;
        bool alert;
        int tag;
        std::vector<const char*> buttons;
        // A share notice's message: the name, the table's words, the path.
        const char* sharePath = nullptr;
        // A file's alert: its name (or shown path) before the reason.
        const char* file = nullptr;
    };
    const char* const longPath = "/home/a-rather-long-user-name/.local/share/kelmor/Documents/shared";
    const Box boxes[] = {
        {"ratedesc", nullptr, false, kMessageBoxRatePrompt, {}},
        {"hintshare", nullptr, false, kMessageBoxShareHint, {}},
        {"unlocktitle2", nullptr, false, kMessageBoxRateGate, {}},
        {"jinebuzu", nullptr, false, kMessageBoxRedeemNotice, {}},
        {"ratedesc_howold", nullptr, false, kMessageBoxRatePrompt, {}},
        {"hintshare_howold", nullptr, false, kMessageBoxShareHint, {}},
        {"rateit", "ratedesc", true, 0, {"alertno", "alertgo"}},
        {"failanalysis", "noface", true, 0, {"alertok"}},
        {"failalbum", "", true, 0, {"alertok"}},
        {"photounusable",
         "holiday-photo-2026.jpg: larger than a photo can be: 65 MB, at most 64 MB",
         true,
         0,
         {"alertok"}},
        {"photounusable", "reasonmissing", true, 0, {"alertok"}, nullptr, "holiday-photo-2026-summer-by-the-sea.jpg"},
        {"photounusable", "reasonnotfile", true, 0, {"alertok"}, nullptr, "holiday-photo-2026-summer-by-the-sea.jpg"},
        {"photounusable",
         "reasonunreadable",
         true,
         0,
         {"alertok"},
         nullptr,
         "holiday-photo-2026-summer-by-the-sea.jpg"},
        {"photounusable", "photonotpicture", true, 0, {"alertok"}, nullptr, "holiday-photo-2026-summer-by-the-sea.jpg"},
        {"failanalysis", "reasonnoservice", true, 0, {"alertok"}},
        {"failanalysis", "reasonnonetwork", true, 0, {"alertok"}},
        {"failanalysis", "reasonbadreply", true, 0, {"alertok"}},
        {"failanalysis", "reasonnotsent", true, 0, {"alertok"}},
        {"sharenotsaved",
         "reasonnotwritable",
         true,
         0,
         {"alertok"},
         nullptr,
         "~/.local/share/kelmor/Documents/shared/share-30.png"},
        {"failcamera", "failcameradesc", true, 0, {"alertok"}},
        {"failalbum", "failalbumdesc", true, 0, {"alertok"}},
        {"photobusy", "photobusydesc", true, 0, {"alertok"}},
        {"photobusy", "photobusyanalyse", true, 0, {"alertok"}},
        {"storeunavailable", "storeunavailabledesc", true, 0, {"alertok"}},
        {"shared", "savedin", true, 0, {"alertok"}, "~/.local/share/kelmor/Documents/shared"},
        {"shared", "savedin", true, 0, {"alertok"}, longPath},
        {"sharenotsaved",
         "~/.local/share/kelmor/Documents/shared/share-30.png: Permission denied",
         true,
         0,
         {"alertok"}},
    };
    CCDictionary* english = localizedStrings;
    english->retain();
    CCDictionary* chinese = CCDictionary::createWithContentsOfFile("localstr_ch_s.plist");
    ASSERT_NE(nullptr, chinese);
    // Kept across the frames, which empty the autorelease pool.
    chinese->retain();
    int shownBoxes = 0;
    for (CCDictionary* strings : {english, chinese}) {
        localizedStrings = strings;
        for (const Box& b : boxes) {
            // A key that is not in the table is the text itself.
            auto text = [&](const char* key) {
                std::string t = key && strings->objectForKey(key) ? localizedString(key) : (key ? key : "");
                // The redeem notice shows the total in its format.
                return t.find('%') != std::string::npos ? formatWithFloat(t.c_str(), 2147483.5, 1024) : t;
            };
            const std::string shown = text(b.text);
            SCOPED_TRACE(shown);
            CCScene* scene = CCScene::create();
            director->replaceScene(scene);
            // Only the boxes' places are checked, not their pixels: the
            // frames are drawn only when the pictures are kept.
            tickOrDraw();
            CCNode* box = nullptr;
            std::vector<CCLabelTTF*> texts;
            std::vector<CCNode*> captions;
            if (b.alert) {
                std::vector<std::string> buttons;
                for (const char* button : b.buttons) buttons.push_back(text(button));
                std::string message = text(b.message);
                if (b.sharePath) message = "share-30.png " + message + "\n" + b.sharePath;
                if (b.file) message = std::string(b.file) + ": " + message;
                AlertBox* alert = AlertBox::show(shown, message, buttons, nullptr);
                ASSERT_NE(nullptr, alert);
                box = alert;
                texts = {alert->titleLabel(), alert->messageLabel()};
                for (CCMenuItem* item : alert->buttons()) captions.push_back(captionOf(item));
            } else {
                MyMessageBox* messageBox = MyMessageBox::show(shown.c_str(), nullptr, nullptr, nullptr, b.tag);
                ASSERT_NE(nullptr, messageBox);
                box = messageBox;
                std::vector<CCNode*> all;
                collect(box, all);
                for (CCNode* n : all) {
                    CCLabelTTF* label = dynamic_cast<CCLabelTTF*>(n);
                    if (label && n->getParent() == box) texts.push_back(label);
                }
                ASSERT_EQ(1u, texts.size());
                captions = {captionOf(messageBox->okItem()), captionOf(messageBox->cancelItem())};
            }
            tickOrDraw();
            keep(("box-" + std::to_string(shownBoxes++) + ".png").c_str());
            // The frame: the smaller of the two stretched pictures, less
            // its border.
            CCRect frameBox;
            std::vector<CCNode*> all;
            collect(box, all);
            for (CCNode* n : all) {
                if (!dynamic_cast<extension::CCScale9Sprite*>(n)) continue;
                CCRect r = worldBox(n);
                if (frameBox.size.width == 0 || r.size.width < frameBox.size.width) frameBox = r;
            }
            ASSERT_GT(frameBox.size.width, 0);
            const float border = 14 * box->getScale();
            CCRect inner(frameBox.getMinX() + border, frameBox.getMinY() + border, frameBox.size.width - 2 * border,
                         frameBox.size.height - 2 * border);
            float lowestText = inner.getMaxY();
            for (CCLabelTTF* label : texts) {
                ASSERT_NE(nullptr, label);
                if (!*label->getString()) continue;
                CCRect r = worldBox(label);
                EXPECT_TRUE(inside(r, inner)) << label->getString() << ": " << describe(r) << " in " << describe(inner);
                lowestText = std::min(lowestText, r.getMinY());
            }
            // The captions sit under the texts, side by side, inside.
            std::vector<CCRect> placed;
            for (CCNode* caption : captions) {
                ASSERT_NE(nullptr, caption);
                CCRect r = worldBox(caption);
                EXPECT_TRUE(inside(r, inner)) << describe(r) << " in " << describe(inner);
                EXPECT_LT(r.getMaxY(), lowestText);
                for (const CCRect& other : placed) EXPECT_FALSE(r.intersectsRect(other)) << describe(r);
                placed.push_back(r);
            }
        }
    }
    localizedStrings = english;
    english->release();
    chinese->release();
}

// An alert's title is bold in both languages: drawn as it stands, its ink
// darkens clearly more of the frame than the same title drawn in the
// regular face. (No bold of the Chinese face is shipped: its characters are
// emboldened from the regular one.)
TEST_F(PanelPictureTest, AlertTitlesAreBoldInBothLanguages)
{
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    frame();
    CCDictionary* chinese = CCDictionary::createWithContentsOfFile("localstr_ch_s.plist");
    ASSERT_NE(nullptr, chinese);
    chinese->retain();
    for (CCDictionary* strings : {localizedStrings, chinese}) {
        for (const char* key : {"failanalysis", "rateit", "failcamera"}) {
            const CCString* title = dynamic_cast<const CCString*>(strings->objectForKey(key));
            ASSERT_NE(nullptr, title) << key;
            SCOPED_TRACE(title->getCString());
            director->replaceScene(CCScene::create());
            frame();
            AlertBox* alert = AlertBox::show(title->getCString(), "", {"OK"}, nullptr);
            ASSERT_NE(nullptr, alert);
            frame();
            CCLabelTTF* line = alert->titleLabel();
            ASSERT_NE(nullptr, line);
            const int bold = darkPixelsIn(worldBox(line));
            line->setFontName("Verdana");
            frame();
            const int regular = darkPixelsIn(worldBox(line));
            EXPECT_GT(regular, 0);
            EXPECT_GE(bold, 1.15 * regular) << "bold " << bold << ", regular " << regular;
        }
    }
    chinese->release();
}

// Records which of a message box's buttons was pressed: 0 Cancel (on the
// left), 1 OK, as an alert numbers its buttons from the left.
struct PressedButton : CCObject
{
    int pressed = -1;
    void cancel(CCObject*) { pressed = 0; }
    void ok(CCObject*) { pressed = 1; }
};

// The drawn frame, bottom row first, and where a scan over it finds
// something else drawn.
class DrawnFrame
{
public:
    explicit DrawnFrame(const basalt::test::HeadlessGL& gl)
        : m_width(gl.width())
        , m_height(gl.height())
        , m_pixels(gl.readAll())
    {
    }
    // The first pixel from (x, y), stepping by (dx, dy), whose colour is
    // clearly another than the one at (x, y): the edge of what is drawn
    // there. The last pixel on the frame when there is none.
    void scan(int& x, int& y, int dx, int dy) const
    {
        const uint8_t* from = at(x, y);
        while (x + dx >= 0 && x + dx < m_width && y + dy >= 0 && y + dy < m_height) {
            x += dx;
            y += dy;
            const uint8_t* p = at(x, y);
            if (std::abs(p[0] - from[0]) + std::abs(p[1] - from[1]) + std::abs(p[2] - from[2]) > 90) return;
        }
    }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    const uint8_t* at(int x, int y) const { return &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4]; }
    int m_width, m_height;
    std::vector<uint8_t> m_pixels;
};

// The player sees the row under the divider as the buttons, shared out
// along it: a tap anywhere on the button drawn there answers, not only one
// on its caption. For a one-button and a two-button alert and for the
// message box, the row's edges are read back from the drawn frame (the
// divider above, the frame's edge below and beside, inside and out; the
// short line meant to part two is too thin to show at every size, so two
// part at the row's middle) and taps go through the view: on the caption,
// just inside each corner, just past each edge of the box, and either side
// of the middle between two (each answers its own side).
TEST_F(PanelPictureTest, ABoxButtonAnswersATapAnywhereOnTheButtonItDraws)
{
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    pushGame();
    struct Box
    {
        const char* what;
        std::vector<std::string> alertButtons;  // empty: the message box
    };
    const Box boxes[] = {{"one-button alert", {"OK"}}, {"two-button alert", {"No", "Go!"}}, {"message box", {}}};
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.what);
        int answered = -1;
        PressedButton recorder;
        // Held by the case, so that it can be asked whether it is still up.
        CCNode* shown = nullptr;
        std::vector<CCNode*> captions;
        // Shows the box afresh (a tap that answers closes it).
        auto show = [&] {
            answered = -1;
            recorder.pressed = -1;
            if (shown) shown->release();
            shown = nullptr;
            captions.clear();
            if (!b.alertButtons.empty()) {
                AlertBox* alert = AlertBox::show("Title", "A message", b.alertButtons, [&](int i) { answered = i; });
                shown = alert;
                for (CCMenuItem* item : alert->buttons()) captions.push_back(captionOf(item));
            } else {
                MyMessageBox* box = MyMessageBox::show("A message", &recorder, menu_selector(PressedButton::ok),
                                                       menu_selector(PressedButton::cancel), kMessageBoxRateGate);
                shown = box;
                if (box) {
                    captions = {captionOf(box->cancelItem()), captionOf(box->okItem())};
                }
            }
            if (shown) shown->retain();
        };
        show();
        ASSERT_NE(nullptr, shown);
        frame();
        keep((std::string("box-buttons-") + std::to_string(&b - boxes) + ".png").c_str());
        const size_t count = captions.size();
        ASSERT_EQ(b.alertButtons.empty() ? 2u : b.alertButtons.size(), count);
        const DrawnFrame drawn(*gl);
        const CCRect& viewport = view->getViewPortRect();
        // A caption's box in frame pixels, to start each scan clear of its
        // letters.
        struct CaptionBox
        {
            int left, bottom, right, top, cx, cy;
        };
        std::vector<CaptionBox> inPixels;
        for (CCNode* caption : captions) {
            ASSERT_NE(nullptr, caption);
            const CCRect r = worldBox(caption);
            auto x = [&](float world) { return static_cast<int>(world * view->getScaleX() + viewport.origin.x); };
            auto y = [&](float world) { return static_cast<int>(world * view->getScaleY() + viewport.origin.y); };
            inPixels.push_back({x(r.getMinX()), y(r.getMinY()), x(r.getMaxX()), y(r.getMaxY()),
                                x((r.getMinX() + r.getMaxX()) / 2), y((r.getMinY() + r.getMaxY()) / 2)});
        }
        // Where a scan from a pixel meets what is drawn next.
        auto edge = [&](int x, int y, int dx, int dy) {
            drawn.scan(x, y, dx, dy);
            return dx != 0 ? x : y;
        };
        // The row of buttons as drawn, on the captions' line: from the
        // frame's edge on the left to its edge on the right, inside and out
        // (the outside found from the screen's edges in); the row's parts
        // are the buttons, parted by a short upright line where it shows.
        const int cy = inPixels[0].cy;
        const int rowLeft = edge(inPixels.front().left - 2, cy, -1, 0);
        const int rowRight = edge(inPixels.back().right + 2, cy, 1, 0);
        const int outsideLeft = edge(0, cy, 1, 0);
        const int outsideRight = edge(drawn.width() - 1, cy, -1, 0);
        ASSERT_LT(outsideLeft, rowLeft);
        ASSERT_LT(rowRight, outsideRight);
        // The frame's edge under a pixel column, inside and out.
        auto bottomAt = [&](int x, int from) { return edge(x, from, 0, -1); };
        auto outsideBottomAt = [&](int x) { return edge(x, 0, 0, 1); };
        struct Tap
        {
            std::string where;
            int x, y;    // a frame pixel, the bottom row first
            int answer;  // the button that answers; -1: none
        };
        std::vector<Tap> taps;
        for (size_t i = 0; i < count; ++i) {
            const int index = static_cast<int>(i);
            const std::string name = "button " + std::to_string(i) + " ";
            const CaptionBox& c = inPixels[i];
            const int left = rowLeft + (rowRight - rowLeft) * index / static_cast<int>(count);
            const int right = rowLeft + (rowRight - rowLeft) * (index + 1) / static_cast<int>(count);
            // Up to the divider, down to the frame's edge.
            const int divider = edge(c.cx, c.top + 2, 0, 1);
            const int bottom = bottomAt(c.cx, c.bottom - 2);
            ASSERT_LT(bottom + 20, divider);
            ASSERT_LT(left + 20, right);
            taps.push_back({name + "caption", c.cx, c.cy, index});
            taps.push_back({name + "top left", left + 3, divider - 3, index});
            taps.push_back({name + "top right", right - 3, divider - 3, index});
            // The frame's corners are round: the bottom as drawn there.
            taps.push_back({name + "bottom left", left + 3, bottomAt(left + 3, cy) + 3, index});
            taps.push_back({name + "bottom right", right - 3, bottomAt(right - 3, cy) + 3, index});
            taps.push_back({name + "above the divider", c.cx, divider + 4, -1});
            taps.push_back({name + "below the frame", c.cx, outsideBottomAt(c.cx) - 3, -1});
            if (i == 0) taps.push_back({name + "left of the frame", outsideLeft - 3, cy, -1});
            if (i + 1 == count) taps.push_back({name + "right of the frame", outsideRight + 3, cy, -1});
            if (i + 1 < count) {
                taps.push_back({name + "between two, on its side", right - 2, cy, index});
                taps.push_back({name + "between two, on the next one's side", right + 2, cy, index + 1});
            }
        }
        for (const Tap& t : taps) {
            SCOPED_TRACE(t.where + " at (" + std::to_string(t.x) + ", " + std::to_string(t.y) + ")");
            if (!shown->getParent()) {
                show();
                ASSERT_NE(nullptr, shown);
                tick();
            }
            touches->tap(0, static_cast<float>(t.x) + 0.5f, static_cast<float>(drawn.height() - t.y) - 0.5f);
            tick();
            EXPECT_EQ(t.answer, b.alertButtons.empty() ? recorder.pressed : answered);
            // An alert closes itself; the message box's handlers close it.
            if (b.alertButtons.empty() && recorder.pressed >= 0) shown->removeFromParentAndCleanup(true);
            if (t.answer < 0) {
                EXPECT_NE(nullptr, shown->getParent());
            }
            answered = -1;
            recorder.pressed = -1;
        }
        if (shown->getParent()) shown->removeFromParentAndCleanup(true);
        shown->release();
    }
}

}  // namespace
