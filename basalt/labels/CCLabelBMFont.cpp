/*
 * Shows a text as one sprite per character on a bitmap font's texture page. Two texts are kept:
 * m_sInitialString is the text as given, m_sString the displayed one, which may carry added line
 * breaks. A new text is stored as the first, then updateLabel copies it into the second,
 * createFontChars places the glyphs, wrapLines breaks the lines and has them laid out again, and
 * alignLines shifts them. A character's index in m_sString is also its sprite's tag, and the
 * layout steps rely on that. When the text changes, sprites are hidden and reused, not removed.
 */
#include "basalt/labels/CCLabelBMFont.h"

#include <cstring>
#include <new>
#include <vector>

#include "basalt/stage/CCStage.h"
#include "basalt/nodes/CCRGBACascade.h"
#include "basalt/base/CCCommon.h"
#include "basalt/textures/CCPictureBudget.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/support/CCPointExtension.h"
#include "basalt/support/ccUTF8.h"
#include "basalt/textures/CCTexture2D.h"
#include "basalt/textures/CCTextureAtlas.h"
#include "basalt/textures/CCTextureCache.h"

namespace basalt {

namespace {

// The caller owns the result and frees it with delete[]. A null str gives a buffer holding just
// the terminator, so a null result means that memory ran out.
unsigned short* copyUTF16String(const unsigned short* str)
{
    int length = str ? cc_wcslen(str) : 0;
    unsigned short* copy = new (std::nothrow) unsigned short[length + 1];
    if (!copy) return nullptr;
    for (int i = 0; i < length; ++i) copy[i] = str[i];
    copy[length] = 0;
    return copy;
}

// Two nulls are equal, and a null differs from an empty text. The loop stops at the first
// difference or at the end of a, so "ab" and "abc" end up comparing 0 with 'c' and differ.
bool sameUTF16(const unsigned short* a, const unsigned short* b)
{
    if (!a || !b) return a == b;
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// Pixels per point. The font's metrics are in pixels and node positions in points, so at a factor
// of 2 a glyph 40 pixels wide becomes 20 points.
float contentScale()
{
    return CCStage::current()->getContentScaleFactor();
}

}  // namespace

// Labels that already exist keep their configuration, because initWithString retained it for them.
void CCLabelBMFont::purgeCachedData()
{
    FNTConfigRemoveCache();
}

// The width of -1 means no wrapping, as updateLabel wraps only for widths above 0. Both text
// pointers start null, which the layout methods take as an empty text.
CCLabelBMFont::CCLabelBMFont()
    : m_sString(nullptr)
    , m_sInitialString(nullptr)
    , m_pAlignment(kCCTextAlignmentCenter)
    , m_fWidth(-1.0f)
    , m_pConfiguration(nullptr)
    , m_bLineBreakWithoutSpaces(false)
    , m_tImageOffset(CCPointZero)
    , m_cDisplayedOpacity(255)
    , m_cRealOpacity(255)
    , m_tDisplayedColor(ccc3(255, 255, 255))
    , m_tRealColor(ccc3(255, 255, 255))
    , m_bCascadeColorEnabled(true)
    , m_bCascadeOpacityEnabled(true)
    , m_bIsOpacityModifyRGB(false)
{
}

// Frees both text buffers, which copyUTF16String allocated, and gives back the reference to the
// configuration taken in initWithString.
CCLabelBMFont::~CCLabelBMFont()
{
    CC_SAFE_DELETE_ARRAY(m_sString);
    CC_SAFE_DELETE_ARRAY(m_sInitialString);
    CC_SAFE_RELEASE(m_pConfiguration);
}

// The label comes back autoreleased, so a caller that keeps it must retain it or add it to a
// parent. If init fails it is deleted and null is returned.
CCLabelBMFont* CCLabelBMFont::create()
{
    CCLabelBMFont* label = new (std::nothrow) CCLabelBMFont();
    if (label && label->init()) {
        label->autorelease();
        return label;
    }
    CC_SAFE_DELETE(label);
    return nullptr;
}

// With automatic width and left alignment, updateLabel does just the plain layout: neither
// wrapLines nor alignLines runs.
CCLabelBMFont* CCLabelBMFont::create(const char* str, const char* fntFile)
{
    return create(str, fntFile, kCCLabelAutomaticWidth, kCCTextAlignmentLeft, CCPointZero);
}

CCLabelBMFont* CCLabelBMFont::create(const char* str, const char* fntFile, float width, CCTextAlignment alignment,
                                     CCPoint imageOffset)
{
    CCLabelBMFont* label = new (std::nothrow) CCLabelBMFont();
    if (label && label->initWithString(str, fntFile, width, alignment, imageOffset)) {
        label->autorelease();
        return label;
    }
    CC_SAFE_DELETE(label);
    return nullptr;
}

// Builds a label without a font: the text set later is stored, but createFontChars makes no glyphs
// while there is no configuration.
bool CCLabelBMFont::init()
{
    return initWithString(nullptr, nullptr, kCCLabelAutomaticWidth, kCCTextAlignmentLeft, CCPointZero);
}

bool CCLabelBMFont::initWithString(const char* theString, const char* fntFile, float width, CCTextAlignment alignment,
                                   CCPoint imageOffset)
{
    CCTexture2D* texture = nullptr;
    // The font and its page are both loaded before any member changes, so a failure of either
    // leaves the label with the font it had.
    if (fntFile) {
        CCBMFontConfiguration* newConf = FNTConfigLoadFile(fntFile);
        if (!newConf) {
            // The message is logged here only when skipped returns false; the label is refused
            // either way.
            if (!CCPictureBudget::skipped("bitmap-font labels refused: their font cannot be used", fntFile))
                CCLog("%s: bitmap-font label refused: the font cannot be used", fntFile);
            return false;
        }
        texture = CCTextureCache::sharedTextureCache()->addImage(newConf->getAtlasName());
        if (!texture) {
            // Inside a content file's read, one line for all its labels.
            if (!CCPictureBudget::skipped("bitmap-font labels refused: their page did not load",
                                          std::string(fntFile) + " (page " + newConf->getAtlasName() + ")"))
                CCLog("%s: bitmap-font label refused: its page %s cannot be loaded", fntFile, newConf->getAtlasName());
            return false;
        }
        // Retaining first matters when the label is initialised again with the same font:
        // releasing first could destroy the object that is about to be stored.
        newConf->retain();
        CC_SAFE_RELEASE(m_pConfiguration);
        m_pConfiguration = newConf;
        m_sFntFile = fntFile;
    } else {
        // Without a font an empty texture stands in, since the batch node is still initialised
        // with one. It is autoreleased, so the early return below does not leak it.
        texture = new (std::nothrow) CCTexture2D();
        if (!texture) return false;
        texture->autorelease();
    }

    if (!theString) theString = "";

    // The capacity is the text's length in UTF-8 bytes, which is at least its number of UTF-16
    // units: "é" is two bytes but one unit.
    if (!CCSpriteBatchNode::initWithTexture(texture, (unsigned int)std::strlen(theString))) return false;

    // These fields must be set before setString at the end, because the layout it starts reads the
    // width, alignment, image offset, colours and opacity flag.
    m_fWidth = width;
    m_pAlignment = alignment;
    m_cDisplayedOpacity = m_cRealOpacity = 255;
    m_tDisplayedColor = m_tRealColor = ccc3(255, 255, 255);
    m_bCascadeOpacityEnabled = true;
    m_bCascadeColorEnabled = true;
    m_obContentSize = CCSizeZero;
    // The texture atlas comes from the batch node's initWithTexture, so this can't be read
    // earlier.
    m_bIsOpacityModifyRGB = m_pobTextureAtlas->getTexture()->hasPremultipliedAlpha();
    // Calls CCNode's version directly, since the label's own override would run updateLabel before
    // the text is set.
    CCNode::setAnchorPoint(ccp(0.5f, 0.5f));
    m_tImageOffset = imageOffset;

    setString(theString, true);
    return true;
}

// The key holds the first character in the high 16 bits and the second in the low 16, so the order
// of the pair counts: 'A' (0x41) then 'V' (0x56) gives 0x00410056.
int CCLabelBMFont::kerningAmountForFirst(unsigned short first, unsigned short second)
{
    if (!m_pConfiguration || !m_pConfiguration->hasKerning()) return 0;
    unsigned int key = ((unsigned int)first << 16) | ((unsigned int)second & 0xffff);
    return m_pConfiguration->kerningAmountForKey(key);
}

// A hidden sprite counts as no glyph, because it is left over from an earlier text.
CCSprite* CCLabelBMFont::shownGlyph(int tag)
{
    CCSprite* sprite = static_cast<CCSprite*>(getChildByTag(tag));
    return sprite && sprite->isVisible() ? sprite : nullptr;
}

// The glyph sprite of each character index, as getChildByTag finds it (the
// first child with that tag), in one pass over the children: a look-up of
// its own for each character walked the children made so far, and 100,000
// characters cost 82 s.
std::vector<CCSprite*> CCLabelBMFont::glyphsByIndex(int length)
{
    std::vector<CCSprite*> glyphs(length > 0 ? (size_t)length : 0, nullptr);
    if (!m_pChildren) return glyphs;
    CCObject* child = nullptr;
    CCARRAY_FOREACH(m_pChildren, child)
    {
        const int tag = static_cast<CCNode*>(child)->getTag();
        // Tags at or beyond length belong to sprites left from a longer text and are passed over.
        // The test for an empty slot keeps the first child when two share a tag.
        if (tag >= 0 && tag < length && !glyphs[(size_t)tag]) glyphs[(size_t)tag] = static_cast<CCSprite*>(child);
    }
    return glyphs;
}

// An index outside the table gives null, just as a missing or hidden sprite does.
CCSprite* CCLabelBMFont::shownGlyph(const std::vector<CCSprite*>& glyphs, int index)
{
    CCSprite* sprite = index >= 0 && (size_t)index < glyphs.size() ? glyphs[(size_t)index] : nullptr;
    return sprite && sprite->isVisible() ? sprite : nullptr;
}

// Walks m_sString with a pen position in pixels and converts to points when it places a sprite. It
// expects the old sprites to be hidden already, as setString does, because it shows the ones it
// uses but hides none.
void CCLabelBMFont::createFontChars()
{
    const int stringLen = m_sString ? cc_wcslen(m_sString) : 0;
    if (stringLen == 0) {
        setContentSize(CCSizeZero);
        return;
    }
    if (!m_pConfiguration) return;

    const float scale = contentScale();
    const int commonHeight = m_pConfiguration->getCommonHeight();
    const std::set<unsigned int>* charSet = m_pConfiguration->getCharacterSet();
    const std::vector<CCSprite*> glyphs = glyphsByIndex(stringLen);

    int quantityOfLines = 1;
    // The last character is left out, so a line break at the very end adds no height: "a\nb" has
    // two lines and "a\n" has one.
    for (int i = 0; i < stringLen - 1; ++i) {
        if (m_sString[i] == '\n') quantityOfLines++;
    }
    const float totalHeight = (float)(commonHeight * quantityOfLines);
    int nextFontPositionX = 0;
    // The y axis points up, so the first line starts highest and each break moves down by one line
    // height. With a height of 20 and two lines, the lines start at 20 and 0.
    int nextFontPositionY = commonHeight * (quantityOfLines - 1);
    unsigned short prev = 0xFFFF;
    int longestLine = 0;
    const ccBMFontDef* lastDef = nullptr;

    for (int i = 0; i < stringLen; i++) {
        unsigned short c = m_sString[i];
        if (c == '\n') {
            nextFontPositionX = 0;
            nextFontPositionY -= commonHeight;
            continue;
        }
        // A character the font lacks takes no room and leaves prev alone, so the glyphs on either
        // side of it are kerned as neighbours.
        if (charSet->find(c) == charSet->end()) continue;
        const ccBMFontDef* fontDef = m_pConfiguration->fontDefForChar(c);
        if (!fontDef) continue;

        const int kerningAmount = kerningAmountForFirst(prev, c);

        CCRect rect = fontDef->rect;
        rect = CCRectMake(rect.origin.x / scale, rect.origin.y / scale, rect.size.width / scale,
                          rect.size.height / scale);
        // The image offset is added after the division, so it is in points. It shifts the
        // rectangle read from the page, not the place of the glyph on screen.
        rect.origin.x += m_tImageOffset.x;
        rect.origin.y += m_tImageOffset.y;

        // The table was made before the loop and stays valid, because each index is visited once
        // and a new sprite gets its own index as tag.
        CCSprite* fontChar = glyphs[(size_t)i];
        if (fontChar) {
            fontChar->setVisible(true);
        } else {
            fontChar = new (std::nothrow) CCSprite();
            if (!fontChar || !fontChar->initWithTexture(m_pobTextureAtlas->getTexture(), rect)) {
                CC_SAFE_RELEASE(fontChar);
                CCLog("bitmap-font label: no memory for the glyph of character %d", i);
                continue;
            }
            addChild(fontChar, i, i);
            // The child list now holds its own reference, so the one from new is given up.
            fontChar->release();
            // A new sprite has missed earlier changes to the label, so it takes over the current
            // flag, colour and opacity here.
            fontChar->setOpacityModifyRGB(m_bIsOpacityModifyRGB);
            fontChar->updateDisplayedColor(m_tDisplayedColor);
            fontChar->updateDisplayedOpacity(m_cDisplayedOpacity);
        }

        // Needed for reused sprites too, as the one at this index may have shown another
        // character.
        fontChar->setTextureRect(rect, false, rect.size);

        const int yOffset = commonHeight - fontDef->yOffset;
        // This is the glyph's middle, in pixels. With the pen at 40, an xOffset of 1, a width of
        // 10 and kerning of -2, x is 40 + 1 + 5 - 2 = 44. The height in rect is already in points,
        // hence the factor scale that turns it back.
        CCPoint fontPos = ccp((float)nextFontPositionX + fontDef->xOffset + fontDef->rect.size.width * 0.5f +
                                  kerningAmount,
                              (float)nextFontPositionY + yOffset - rect.size.height * 0.5f * scale);
        fontChar->setPosition(ccpMult(fontPos, 1.0f / scale));

        nextFontPositionX += fontDef->xAdvance + kerningAmount;
        prev = c;
        if (longestLine < nextFontPositionX) longestLine = nextFontPositionX;
        lastDef = fontDef;
    }

    float width = (float)longestLine;
    // A last glyph wider than its advance would stick out of the label, so the excess is added: a
    // longest line of 100, a glyph width of 14 and an advance of 10 give 104.
    if (lastDef && lastDef->xAdvance < lastDef->rect.size.width) {
        width = longestLine + lastDef->rect.size.width - lastDef->xAdvance;
    }
    setContentSize(CCSizeMake(width / scale, totalHeight / scale));
}

// ---------------------------------------------------------------- the text

void CCLabelBMFont::setString(const char* newString)
{
    setString(newString, true);
}

void CCLabelBMFont::setCString(const char* label)
{
    setString(label, true);
}

// With needUpdateLabel true the string is a new source text, to be wrapped and aligned. With false
// it replaces just the displayed text and is laid out as it stands.
void CCLabelBMFont::setString(const char* newString, bool needUpdateLabel)
{
    if (!newString) newString = "";
    // The text as it is already set: nothing to lay out again.
    if (needUpdateLabel && m_sInitialString && m_sInitialStringUTF8.compare(newString) == 0) return;
    // Stored before the conversion, so getString returns what was passed even if it turns out not
    // to be valid UTF-8.
    if (needUpdateLabel) m_sInitialStringUTF8 = newString;

    unsigned short* utf16String = cc_utf16_from_utf8(newString);
    if (!utf16String) {
        // Invalid UTF-8 shows as the empty text.
        static unsigned short empty[1] = {0};
        setString(empty, needUpdateLabel);
        return;
    }
    setString(utf16String, needUpdateLabel);
    // The overload worked on its own copy, so the converted buffer is freed here.
    delete[] utf16String;
}

// Both kinds of text end up here. The string is copied before any buffer is freed, and the copy
// then becomes m_sInitialString or m_sString. If the copy fails, the label keeps its present text.
void CCLabelBMFont::setString(unsigned short* newString, bool needUpdateLabel)
{
    unsigned short* copy = copyUTF16String(newString);
    if (!copy) {
        CCLog("bitmap-font label text refused: no memory");
        return;
    }
    if (needUpdateLabel) {
        if (sameUTF16(m_sInitialString, copy) && m_sInitialString) {
            delete[] copy;
            return;
        }
        // The label takes over the copy, and updateLabel calls back into this method with
        // needUpdateLabel false to fill m_sString.
        delete[] m_sInitialString;
        m_sInitialString = copy;
        // updateLabel lays the text out from the start.
        updateLabel();
        return;
    }

    delete[] m_sString;
    m_sString = copy;
    // Hides all glyphs first; createFontChars then shows those the new text needs. Going from five
    // characters to three leaves the sprites tagged 3 and 4 hidden, ready for a longer text.
    if (m_pChildren && m_pChildren->count() != 0) {
        CCObject* child = nullptr;
        CCARRAY_FOREACH(m_pChildren, child)
        {
            static_cast<CCNode*>(child)->setVisible(false);
        }
    }
    createFontChars();
}

// Gives the text as set, without the breaks wrapLines adds. The pointer holds until the text is
// next changed.
const char* CCLabelBMFont::getString(void)
{
    return m_sInitialStringUTF8.c_str();
}

// Starts again from the source text, since m_sString may still hold breaks made for an earlier
// width or scale. Alignment comes last because wrapping lays out all glyphs anew and would undo
// the shifts.
void CCLabelBMFont::updateLabel()
{
    setString(m_sInitialString, false);
    if (m_fWidth > 0) wrapLines();
    if (m_pAlignment != kCCTextAlignmentLeft) alignLines();
}

// Breaks the displayed text into lines no wider than m_fWidth. The walk
// goes over the text's characters by index, which is also the tag of each
// character's glyph sprite; a character the font lacks has no glyph and no
// width, but keeps its place so that the indices after it still match.
void CCLabelBMFont::wrapLines()
{
    const int stringLength = m_sString ? cc_wcslen(m_sString) : 0;
    // Glyph edges are multiplied by the label's scale before they are compared with m_fWidth. At a
    // scale of 2 and a width of 200, lines break after 100 unscaled points.
    const float labelScaleX = getScaleX();
    std::vector<unsigned short> multiline_string;
    multiline_string.reserve(stringLength);
    std::vector<unsigned short> last_word;
    last_word.reserve(stringLength);

    const std::vector<CCSprite*> glyphs = glyphsByIndex(stringLength);
    bool start_line = false, start_word = false;
    // Left edges, in the layout before wrapping, of the line and word being built. The glyphs are
    // not moved during the walk, so a line's width is the distance from startOfLine.
    float startOfLine = -1, startOfWord = -1;

    // The word ends its line: its trailing white space goes, a line break
    // follows it, and the next character starts a new word and line.
    auto endLineAfterWord = [&]() {
        cc_utf8_trim_ws(&last_word);
        last_word.push_back('\n');
        multiline_string.insert(multiline_string.end(), last_word.begin(), last_word.end());
        last_word.clear();
        start_word = start_line = false;
        startOfWord = startOfLine = -1;
    };

    int i = 0;
    while (i < stringLength) {
        unsigned short character = m_sString[i];

        if (character == '\n') {
            endLineAfterWord();
            ++i;
            continue;
        }

        CCSprite* characterSprite = shownGlyph(glyphs, i);
        if (!characterSprite) {
            last_word.push_back(character);
            ++i;
            continue;
        }

        const float spriteWidth = characterSprite->getContentSize().width * labelScaleX;
        const float spriteX = characterSprite->getPositionX() * labelScaleX;
        const float anchorX = characterSprite->getAnchorPoint().x;
        const float left = spriteX - spriteWidth * anchorX;
        // Adding the same share that left subtracts is exact for a glyph anchored at its middle,
        // which is the point createFontChars places.
        const float right = spriteX + spriteWidth * anchorX;

        if (!start_word) {
            startOfWord = left;
            start_word = true;
        }
        if (!start_line) {
            startOfLine = startOfWord;
            start_line = true;
        }

        // White space closes the word and is kept with it. It is taken before the width test, so a
        // space that crosses the limit does not cause a break.
        if (isspace_unicode(character)) {
            last_word.push_back(character);
            multiline_string.insert(multiline_string.end(), last_word.begin(), last_word.end());
            last_word.clear();
            start_word = false;
            startOfWord = -1;
            ++i;
            continue;
        }

        // Example with breaks at spaces and a width of 100: a line starts at 0, a word at 80, and
        // one of its glyphs ends at 105. The break goes before the word, and the next glyph,
        // ending at 115, is measured from 80 and gives 35.
        if (right - startOfLine > m_fWidth) {
            if (!m_bLineBreakWithoutSpaces) {
                last_word.push_back(character);
                int found = cc_utf8_find_last_not_char(multiline_string, ' ');
                // If nothing but spaces stands before the word, they are dropped and no break is
                // added. A single word wider than the label therefore stays whole.
                if (found != -1) {
                    cc_utf8_trim_ws(&multiline_string);
                } else {
                    multiline_string.clear();
                }
                if (!multiline_string.empty()) multiline_string.push_back('\n');
                // start_word stays true, so the next glyph takes the start of the moved word as
                // the start of the new line.
                start_line = false;
                startOfLine = -1;
                ++i;
            } else if (last_word.empty()) {
                // A glyph wider than the whole width begins its line: it
                // stays there (breaking before it again would never end).
                last_word.push_back(character);
                ++i;
            } else {
                endLineAfterWord();
                // The same character is looked at again, on the new line.
            }
            continue;
        }

        last_word.push_back(character);
        ++i;
    }

    multiline_string.insert(multiline_string.end(), last_word.begin(), last_word.end());
    // The overload reads up to a terminator, so one is added before the wrapped text is laid out
    // as the displayed text.
    multiline_string.push_back(0);
    setString(multiline_string.data(), false);
}

// Shifts each line of the displayed text by its share of the label's width.
// A line is measured to the last glyph actually shown in it, so characters
// the font lacks neither hide a line's width nor move the lines after it.
void CCLabelBMFont::alignLines()
{
    const int length = m_sString ? cc_wcslen(m_sString) : 0;
    const float labelWidth = getContentSize().width;
    const std::vector<CCSprite*> glyphs = glyphsByIndex(length);
    int lineStart = 0;
    // Runs one step past the last character, where c is 0, so that a last line without a line
    // break is aligned too.
    for (int ctr = 0; ctr <= length; ++ctr) {
        const unsigned short c = ctr < length ? m_sString[ctr] : 0;
        if (c != '\n' && c != 0) continue;

        CCSprite* lastChar = nullptr;
        for (int tag = ctr - 1; tag >= lineStart && !lastChar; --tag) lastChar = shownGlyph(glyphs, tag);
        if (lastChar) {
            // This is the line's right edge and equals its width only while lines start near x =
            // 0, so alignLines must follow a fresh layout. For a label 100 wide and a line of 60,
            // centring shifts by 20 and right alignment by 40.
            const float lineWidth = lastChar->getPositionX() + lastChar->getContentSize().width / 2.0f;
            float shift = 0;
            switch (m_pAlignment) {
            case kCCTextAlignmentCenter: shift = labelWidth / 2.0f - lineWidth / 2.0f; break;
            case kCCTextAlignmentRight: shift = labelWidth - lineWidth; break;
            default: break;
            }
            if (shift != 0) {
                for (int tag = lineStart; tag < ctr; ++tag) {
                    CCSprite* characterSprite = shownGlyph(glyphs, tag);
                    if (characterSprite) {
                        characterSprite->setPosition(ccpAdd(characterSprite->getPosition(), ccp(shift, 0.0f)));
                    }
                }
            }
        }
        lineStart = ctr + 1;
    }
}

// ------------------------------------------------------ layout properties

void CCLabelBMFont::setAlignment(CCTextAlignment alignment)
{
    m_pAlignment = alignment;
    updateLabel();
}

void CCLabelBMFont::setWidth(float width)
{
    m_fWidth = width;
    updateLabel();
}

void CCLabelBMFont::setLineBreakWithoutSpace(bool breakWithoutSpace)
{
    m_bLineBreakWithoutSpaces = breakWithoutSpace;
    updateLabel();
}

// wrapLines compares scaled glyph edges with the width, so a new scale can move the line breaks.
void CCLabelBMFont::setScale(float scale)
{
    CCSpriteBatchNode::setScale(scale);
    updateLabel();
}

void CCLabelBMFont::setScaleX(float scaleX)
{
    CCSpriteBatchNode::setScaleX(scaleX);
    updateLabel();
}

void CCLabelBMFont::setScaleY(float scaleY)
{
    CCSpriteBatchNode::setScaleY(scaleY);
    updateLabel();
}

void CCLabelBMFont::setAnchorPoint(const CCPoint& point)
{
    if (point.equals(m_obAnchorPoint)) return;
    CCSpriteBatchNode::setAnchorPoint(point);
    updateLabel();
}

// ------------------------------------------------------ colour and opacity

const ccColor3B& CCLabelBMFont::getColor()
{
    return m_tRealColor;
}

const ccColor3B& CCLabelBMFont::getDisplayedColor()
{
    return m_tDisplayedColor;
}

// The displayed colour is first set to the plain colour, then tinted by what the parent hands
// down. With cascading off, existing glyphs are not updated here.
void CCLabelBMFont::setColor(const ccColor3B& color)
{
    m_tDisplayedColor = m_tRealColor = color;
    if (m_bCascadeColorEnabled) updateDisplayedColor(CCRGBACascade::inheritedColor(m_pParent));
}

GLubyte CCLabelBMFont::getOpacity()
{
    return m_cRealOpacity;
}

GLubyte CCLabelBMFont::getDisplayedOpacity()
{
    return m_cDisplayedOpacity;
}

void CCLabelBMFont::setOpacity(GLubyte opacity)
{
    m_cDisplayedOpacity = m_cRealOpacity = opacity;
    if (m_bCascadeOpacityEnabled) updateDisplayedOpacity(CCRGBACascade::inheritedOpacity(m_pParent));
}

void CCLabelBMFont::setOpacityModifyRGB(bool var)
{
    m_bIsOpacityModifyRGB = var;
    if (m_pChildren && m_pChildren->count() != 0) {
        CCObject* child = nullptr;
        CCARRAY_FOREACH(m_pChildren, child)
        {
            CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(child);
            // Glyphs made later pick the flag up from the member in createFontChars.
            if (rgba) rgba->setOpacityModifyRGB(m_bIsOpacityModifyRGB);
        }
    }
}

bool CCLabelBMFont::isOpacityModifyRGB()
{
    return m_bIsOpacityModifyRGB;
}

// The glyphs get the label's displayed values directly: the label tells
// its parent it does not cascade, but it does to its own glyphs.
void CCLabelBMFont::updateDisplayedOpacity(GLubyte parentOpacity)
{
    // Worked out from the real opacity each time, so repeated changes of the parent do not add up.
    m_cDisplayedOpacity = CCRGBACascade::tint(m_cRealOpacity, parentOpacity);
    CCRGBACascade::passOpacityToChildren(m_pChildren, m_cDisplayedOpacity);
}

void CCLabelBMFont::updateDisplayedColor(const ccColor3B& parentColor)
{
    m_tDisplayedColor = CCRGBACascade::tint(m_tRealColor, parentColor);
    CCRGBACascade::passColorToChildren(m_pChildren, m_tDisplayedColor);
}

bool CCLabelBMFont::isCascadeColorEnabled()
{
    return false;
}

void CCLabelBMFont::setCascadeColorEnabled(bool cascadeColorEnabled)
{
    // isCascadeColorEnabled does not report this flag, but setColor reads it to decide whether to
    // update the glyphs.
    m_bCascadeColorEnabled = cascadeColorEnabled;
}

bool CCLabelBMFont::isCascadeOpacityEnabled()
{
    return false;
}

void CCLabelBMFont::setCascadeOpacityEnabled(bool cascadeOpacityEnabled)
{
    m_bCascadeOpacityEnabled = cascadeOpacityEnabled;
}

}  // namespace basalt
