#include "app/play/GameScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "app/base/AppUtils.h"
#include "basalt/labels/CCLabelAtlas.h"
#include "basalt/labels/CCLabelBMFont.h"
#include "basalt/labels/CCLabelProtocol.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/layers/CCLayer.h"
#include "basalt/particles/CCParticleSystemQuad.h"
#include "basalt/platform/image/CCImage.h"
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

namespace {

// Relative luminance and contrast ratio as the accessibility guidelines
// define them: 1 (the same) to 21 (black on white).
double luminance(const ccColor3B& c)
{
    auto linear = [](GLubyte v) {
        double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double contrast(const ccColor3B& a, const ccColor3B& b)
{
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The least contrast of a hint line, with room for the rounding of a drawn
// frame over the 4.5 that text needs to read easily.
const double kHintContrast = 4.6;

// The brightest a hint's line may stand on: white under the hint's own
// colour layer (the dark backdrop lets grey 55 through at most), or white
// itself for a hint that leaves the game undimmed.
ccColor3B brightestBehind(CCNode* hint)
{
    CCLayerColor* layer = dynamic_cast<CCLayerColor*>(hint);
    if (!layer) return ccc3(255, 255, 255);
    const float a = layer->getOpacity() / 255.0f;
    const ccColor3B& c = layer->getColor();
    auto over = [a](GLubyte v) { return static_cast<GLubyte>(std::lround(v * a + 255 * (1 - a))); };
    return ccc3(over(c.r), over(c.g), over(c.b));
}

}  // namespace

ccColor3B readableOn(const ccColor3B& colour, const ccColor3B& backdrop)
{
    // Towards white over a dark backdrop, towards black over a light one:
    // mixing with either keeps the colour's hue.
    const bool lighten = luminance(backdrop) < 0.18;
    const GLubyte end = lighten ? 255 : 0;
    for (int step = 0; step <= 255; ++step) {
        auto mix = [step, end](GLubyte v) { return static_cast<GLubyte>(std::lround(v + (end - v) * step / 255.0)); };
        ccColor3B shade = ccc3(mix(colour.r), mix(colour.g), mix(colour.b));
        if (contrast(shade, backdrop) >= kHintContrast) return shade;
    }
    return ccc3(end, end, end);
}

CCLabelTTF* addHintText(CCNode* hint, const char* text, const char* font, const CCPoint& at, float width,
                        const ccColor3B& colour, float fontSize, float wrapWidth)
{
    if (!hint) return nullptr;
    CCLabelTTF* line = wrapWidth > 0 ? CCLabelTTF::create(text, font, fontSize, CCSize(wrapWidth, 0),
                                                          kCCTextAlignmentCenter, kCCVerticalTextAlignmentCenter)
                                     : CCLabelTTF::create(text, font, fontSize);
    if (!line) return nullptr;
    line->setColor(readableOn(colour, brightestBehind(hint)));
    line->setPosition(at);
    if (width != kHintLineKeepsSize) fitToWidth(line, width - 20);
    hint->addChild(line);
    return line;
}

CCLabelTTF* addHintLine(CCNode* hint, const char* textKey, const CCPoint& at, float width, const ccColor3B& colour,
                        float fontSize, float wrapWidth)
{
    return addHintText(hint, localizedString(textKey), "Arial", at, width, colour, fontSize, wrapWidth);
}

CCLayerColor* addHintLayer(CCNode* gameLayer, const char* textKey, const CCPoint& at, float width, float fontSize,
                           float wrapWidth)
{
    CCLayerColor* hint = addHintBackdrop(gameLayer);
    addHintLine(hint, textKey, at, width, ccc3(255, 0, 0), fontSize, wrapWidth);
    return hint;
}

namespace {

// Where a title's ink lies in its picture: the box of the pixels that hold
// ink and the picture's size; right < 0 when it holds none.
struct InkBox
{
    int left = 0, right = -1, top = 0, bottom = -1, width = 0, height = 0;
};

// A title is drawn again to find its ink, and the same few texts (digits,
// sums, the keys) are centred over and over as a game deals them: each
// text's box is drawn once and remembered. Past this many texts a box is
// drawn each time rather than remembered.
const size_t kMaxRememberedInkBoxes = 512;

bool inkBoxOf(const char* text, const char* font, int size, InkBox* out)
{
    static std::map<std::string, InkBox> s_boxes;
    std::string key = std::string(text) + '\n' + (font ? font : "") + '\n' + std::to_string(size);
    auto found = s_boxes.find(key);
    if (found != s_boxes.end()) {
        *out = found->second;
        return true;
    }
    CCImage image;
    if (!image.initWithString(text, 0, 0, CCImage::kAlignCenter, font, size)) return false;
    InkBox box;
    box.width = image.getWidth();
    box.height = image.getHeight();
    box.left = box.width;
    box.top = box.height;
    const unsigned char* rgba = image.getData();
    for (int y = 0; y < box.height; ++y) {
        for (int x = 0; x < box.width; ++x) {
            if (rgba[(y * box.width + x) * 4 + 3] < 128) continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    }
    if (s_boxes.size() < kMaxRememberedInkBoxes) s_boxes[key] = box;
    *out = box;
    return true;
}

}  // namespace

CCPoint inkCentreOffset(CCLabelTTF* line)
{
    const char* text = line ? line->getString() : nullptr;
    if (!text || !*text) return CCPoint(0, 0);
    // Where the ink lies in the line as its texture was drawn.
    InkBox ink;
    if (!inkBoxOf(text, line->getFontName(), static_cast<int>(line->getFontSize()), &ink) || ink.right < 0) {
        return CCPoint(0, 0);
    }
    const int w = ink.width, h = ink.height;
    const int left = ink.left, right = ink.right, top = ink.top, bottom = ink.bottom;
    // Image rows grow downward, points upward.
    const CCSize& shown = line->getContentSize();
    float inkX = (left + right + 1) / 2.0f * shown.width / w;
    float inkY = (top + bottom + 1) / 2.0f * shown.height / h;
    return CCPoint((shown.width / 2 - inkX) * line->getScaleX(), -(shown.height / 2 - inkY) * line->getScaleY());
}

void centreTitleInk(ui::Button* button)
{
    CCLabelTTF* title = button ? button->getTitleRenderer() : nullptr;
    if (!title) return;
    const CCSize& size = button->getSize();
    const CCPoint& anchor = button->getAnchorPoint();
    CCPoint centre(size.width * (0.5f - anchor.x), size.height * (0.5f - anchor.y));
    title->setPosition(centre + inkCentreOffset(title));
}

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
    // Part of the game's top bar: hidden, fill and all, with the score.
    frame->setTag(kGameScoreTag);
    gameLayer->addChild(frame, z);
    CCSprite* fill = CCSprite::create("inside_gauge.png");
    if (!fill) return nullptr;
    fill->setFlipX(true);
    fill->setAnchorPoint(CCPoint(0, 0));
    fill->setPosition(CCPoint(20, 20));
    fill->setScaleX(0.5f);
    frame->addChild(fill);
    return fill;
}

std::string numberText(int value)
{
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
