/*
 * Builds the pieces that games put on their layers: hint overlays, score labels, a time gauge and
 * a red explosion. The makers return null when a piece cannot be made, and the helpers accept
 * null, so calls can be chained unchecked. Score labels carry kGameScoreTag, which is how
 * hideGameScores finds them later anywhere below a node.
 */
#include "app/GameScene.h"

#include <algorithm>
#include <cstdio>

#include "app/AppUtils.h"
#include "basalt/labels/CCLabelAtlas.h"
#include "basalt/labels/CCLabelBMFont.h"
#include "basalt/labels/CCLabelProtocol.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/layers/CCLayer.h"
#include "basalt/particles/CCParticleSystemQuad.h"
#include "basalt/platform/CCImage.h"
#include "basalt/sprites/CCSprite.h"
#include "extensions/GUI/Button.h"

using namespace basalt;

CCLayerColor* addHintBackdrop(CCNode* gameLayer)
{
    if (!gameLayer) return nullptr;
    CCLayerColor* hint = CCLayerColor::create(ccc4(0, 0, 0, 200));
    if (!hint) return nullptr;
    hint->setPosition(CCPoint(0, 0));
    gameLayer->addChild(hint, 20);
    return hint;
}

CCLabelTTF* addHintLine(CCNode* hint, const char* textKey, const CCPoint& at, float width, const ccColor3B& colour,
                        float fontSize, float wrapWidth)
{
    if (!hint) return nullptr;
    // A wrapWidth of 0 or less makes a plain label; otherwise the text wraps at that width and is
    // centred.
    CCLabelTTF* line = wrapWidth > 0
                           ? CCLabelTTF::create(localizedString(textKey), "Arial", fontSize, CCSize(wrapWidth, 0),
                                                kCCTextAlignmentCenter, kCCVerticalTextAlignmentCenter)
                           : CCLabelTTF::create(localizedString(textKey), "Arial", fontSize);
    if (!line) return nullptr;
    line->setColor(colour);
    line->setPosition(at);
    // Leaves 20 points of the width free: for 640 the line is fitted into 620.
    fitToWidth(line, width - 20);
    hint->addChild(line);
    return line;
}

CCLayerColor* addHintLayer(CCNode* gameLayer, const char* textKey, const CCPoint& at, float width, float fontSize,
                           float wrapWidth)
{
    CCLayerColor* hint = addHintBackdrop(gameLayer);
    // A failed backdrop arrives here as null, and addHintLine then does nothing.
    addHintLine(hint, textKey, at, width, ccc3(255, 0, 0), fontSize, wrapWidth);
    return hint;
}

// Centres a button's title by its visible pixels instead of its text box, whose blank margins may
// be uneven. The title is first centred by its box, and that position stands whenever the ink
// cannot be measured.
void centreTitleInk(ui::Button* button)
{
    CCLabelTTF* title = button ? button->getTitleRenderer() : nullptr;
    if (!title) return;
    const CCSize& size = button->getSize();
    const CCPoint& anchor = button->getAnchorPoint();
    // The middle of the button relative to its anchor: a 200 x 80 button anchored at (0, 0) gives
    // (100, 40), one anchored at its middle gives (0, 0).
    CCPoint centre(size.width * (0.5f - anchor.x), size.height * (0.5f - anchor.y));
    title->setPosition(centre);
    const char* text = title->getString();
    if (!text || !*text) return;
    // The title drawn again as its texture was: the rows and columns that
    // hold ink.
    CCImage image;
    if (!image.initWithString(text, 0, 0, CCImage::kAlignCenter, title->getFontName(),
                              static_cast<int>(title->getFontSize()))) {
        return;
    }
    const int w = image.getWidth(), h = image.getHeight();
    const unsigned char* rgba = image.getData();
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The fourth byte of a pixel is its alpha; pixels less than about half opaque, such as
            // faint edges of letters, do not count as ink.
            if (rgba[(y * w + x) * 4 + 3] < 128) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // No pixel counted as ink. The four bounds change together, so testing one is enough, and past
    // this point w and h are above zero.
    if (right < 0) return;
    // Image rows grow downward, points upward.
    const CCSize& shown = title->getContentSize();
    // The + 1 takes in the full width of the last column. Ink in columns 10 to 69 of 100 has its
    // middle at 40; shown 100 points wide at scale 1, the title moves 50 - 40 = 10 points right.
    float inkX = (left + right + 1) / 2.0f * shown.width / w;
    float inkY = (top + bottom + 1) / 2.0f * shown.height / h;
    title->setPosition(CCPoint(centre.x + (shown.width / 2 - inkX) * title->getScaleX(),
                               centre.y - (shown.height / 2 - inkY) * title->getScaleY()));
}

// Searches the whole tree below the node, including below labels it has just hidden; the node's
// own tag is not looked at.
void hideGameScores(CCNode* node)
{
    CCArray* children = node ? node->getChildren() : nullptr;
    if (!children) return;
    for (unsigned int i = 0; i < children->count(); ++i) {
        CCNode* child = dynamic_cast<CCNode*>(children->objectAtIndex(i));
        if (!child) continue;
        if (child->getTag() == kGameScoreTag) child->setVisible(false);
        hideGameScores(child);
    }
}

CCLabelAtlas* makeDigitScoreLabel()
{
    CCLabelAtlas* label = CCLabelAtlas::create("0", "num-hd.png", 58, 65, '0');
    // Without the tag, hideGameScores would pass this label by.
    if (label) label->setTag(kGameScoreTag);
    return label;
}

CCLabelBMFont* makeStageScoreLabel()
{
    CCLabelBMFont* label = CCLabelBMFont::create("0", "stagelabel.fnt");
    if (!label) return nullptr;
    label->setScale(0.5f);
    label->setTag(kGameScoreTag);
    return label;
}

CCSprite* addTimeGauge(CCNode* gameLayer, const CCPoint& at, const CCPoint& anchor, int z)
{
    if (!gameLayer) return nullptr;
    CCSprite* frame = CCSprite::create("gauge.png");
    if (!frame) return nullptr;
    frame->setAnchorPoint(anchor);
    frame->setPosition(at);
    gameLayer->addChild(frame, z);
    CCSprite* fill = CCSprite::create("inside_gauge.png");
    // The frame is already on the layer at this point, so a null result can still leave an empty
    // gauge showing.
    if (!fill) return nullptr;
    fill->setFlipX(true);
    // Anchored at its left edge, the fill keeps that edge in place when its x scale changes; it
    // starts at half scale.
    fill->setAnchorPoint(CCPoint(0, 0));
    fill->setPosition(CCPoint(20, 20));
    fill->setScaleX(0.5f);
    frame->addChild(fill);
    // The caller gets the fill, not the frame, since its scale is what shows the time.
    return fill;
}

std::string numberText(int value)
{
    // The longest int, -2147483648, takes 11 characters and the terminator, so 16 is enough.
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    return text;
}

void showNumber(CCLabelProtocol* label, int value)
{
    if (!label) return;
    label->setString(numberText(value).c_str());
}

CCParticleSystemQuad* addRedExplosion(CCNode* gameLayer, int z)
{
    CCParticleSystemQuad* explosion = addStoppedBurst(gameLayer, "particle-car-red-explode.plist", z,
                                                      ccc4f(1, 0, 0, 1));
    if (explosion) explosion->setScale(0.5f);
    return explosion;
}
