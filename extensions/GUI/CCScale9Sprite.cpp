/*
 * Cuts an image rectangle into nine sprites under one batch node and lays them out for the size
 * the node is given. Every init that receives an image ends in updateWithBatchNode, which drops
 * the old pieces, settles the insets and cuts new ones; later inset changes run through it again.
 * Layout is lazy: setContentSize only raises m_positionsAreDirty, and visit calls updatePositions
 * before drawing. While no batch node has been taken, _scale9Image is null and the inset, opacity
 * and colour setters have no pieces to act on.
 */
#include "extensions/GUI/CCScale9Sprite.h"

#include <algorithm>

#include "basalt/base/CCCommon.h"
#include "basalt/base/CCPlatformMacros.h"
#include "basalt/sprites/CCSprite.h"
#include "basalt/sprites/CCSpriteBatchNode.h"
#include "basalt/sprites/CCSpriteFrame.h"
#include "basalt/sprites/CCSpriteFrameCache.h"
#include "basalt/textures/CCTexture2D.h"

namespace basalt {
namespace extension {

namespace {
const unsigned int kPieces = 9;

// These values are both the numbers getPiece accepts from callers and the tags the pieces carry in
// the batch node.
enum PieceTag {
    kCentre = 0,
    kTop = 1,
    kLeft = 2,
    kRight = 3,
    kBottom = 4,
    kTopRight = 5,
    kTopLeft = 6,
    kBottomRight = 7,
    kBottomLeft = 8,
};

// Two-step construction for the create functions. If init succeeds the caller gets an autoreleased
// node and must retain it to keep it; if it fails the node is deleted, its destructor dropping
// whatever init had taken, and the caller gets null.
template <class T, class Init> T* made(T* node, Init init)
{
    if (init(node)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}
}  // namespace

CCScale9Sprite::CCScale9Sprite()
    : m_insetLeft(0)
    , m_insetTop(0)
    , m_insetRight(0)
    , m_insetBottom(0)
    , m_bSpritesGenerated(false)
    , m_bSpriteFrameRotated(false)
    , m_positionsAreDirty(false)
    , _scale9Image(nullptr)
    , _topLeft(nullptr)
    , _top(nullptr)
    , _topRight(nullptr)
    , _left(nullptr)
    , _centre(nullptr)
    , _right(nullptr)
    , _bottomLeft(nullptr)
    , _bottom(nullptr)
    , _bottomRight(nullptr)
    , _opacityModifyRGB(false)
    , _opacity(255)
    , _color(ccWHITE)
{
}

CCScale9Sprite::~CCScale9Sprite()
{
    releasePieces();
    CC_SAFE_RELEASE(_scale9Image);
}

// Gives up the reference each member got from new in updateWithBatchNode. The batch node holds its
// own reference to each child, so a piece lives until it is removed there too. The nulls let
// updatePositions see that nothing is there.
void CCScale9Sprite::releasePieces()
{
    CC_SAFE_RELEASE_NULL(_topLeft);
    CC_SAFE_RELEASE_NULL(_top);
    CC_SAFE_RELEASE_NULL(_topRight);
    CC_SAFE_RELEASE_NULL(_left);
    CC_SAFE_RELEASE_NULL(_centre);
    CC_SAFE_RELEASE_NULL(_right);
    CC_SAFE_RELEASE_NULL(_bottomLeft);
    CC_SAFE_RELEASE_NULL(_bottom);
    CC_SAFE_RELEASE_NULL(_bottomRight);
}

CCScale9Sprite* CCScale9Sprite::create()
{
    return made(new CCScale9Sprite(), [](CCScale9Sprite* s) { return s->init(); });
}

CCScale9Sprite* CCScale9Sprite::create(const char* file)
{
    return made(new CCScale9Sprite(), [file](CCScale9Sprite* s) { return s->initWithFile(file); });
}

CCScale9Sprite* CCScale9Sprite::createWithSpriteFrame(CCSpriteFrame* frame, CCRect capInsets)
{
    return made(new CCScale9Sprite(), [&](CCScale9Sprite* s) { return s->initWithSpriteFrame(frame, capInsets); });
}

CCScale9Sprite* CCScale9Sprite::createWithSpriteFrameName(const char* name, CCRect capInsets)
{
    return made(new CCScale9Sprite(), [&](CCScale9Sprite* s) { return s->initWithSpriteFrameName(name, capInsets); });
}

CCScale9Sprite* CCScale9Sprite::createWithSpriteFrameName(const char* name)
{
    return createWithSpriteFrameName(name, CCRectZero);
}

bool CCScale9Sprite::init()
{
    return initWithBatchNode(nullptr, CCRectZero, CCRectZero);
}

bool CCScale9Sprite::initWithBatchNode(CCSpriteBatchNode* batch, CCRect rect, CCRect capInsets)
{
    return initWithBatchNode(batch, rect, false, capInsets);
}

// A null batch node yields an empty node that setSpriteFrame can fill later. The result of the
// rebuild needs no check, as a missing batch node is its one reason to refuse.
bool CCScale9Sprite::initWithBatchNode(CCSpriteBatchNode* batch, CCRect rect, bool rotated, CCRect capInsets)
{
    if (batch) {
        updateWithBatchNode(batch, rect, rotated, capInsets);
        setAnchorPoint(CCPoint(0.5f, 0.5f));
    }
    m_positionsAreDirty = true;
    return true;
}

// An all-zero rect stands for the whole texture and all-zero capInsets for a cut into thirds. Both
// are resolved in updateWithBatchNode, so the shorter overloads just pass CCRectZero.
bool CCScale9Sprite::initWithFile(const char* file, CCRect rect, CCRect capInsets)
{
    CCSpriteBatchNode* batch = file ? CCSpriteBatchNode::create(file, kPieces) : nullptr;
    if (!batch) {
        // Without an image there is nothing to cut: the node is refused
        // rather than left empty claiming to show the file. A file that
        // did not load was reported by the image loader.
        if (!file) {
            CCLog("nine-slice image refused: the file name is NULL");
        }
        return false;
    }
    return initWithBatchNode(batch, rect, capInsets);
}

bool CCScale9Sprite::initWithFile(const char* file, CCRect rect)
{
    return initWithFile(file, rect, CCRectZero);
}

bool CCScale9Sprite::initWithFile(CCRect capInsets, const char* file)
{
    return initWithFile(file, CCRectZero, capInsets);
}

bool CCScale9Sprite::initWithFile(const char* file)
{
    return initWithFile(file, CCRectZero);
}

bool CCScale9Sprite::initWithSpriteFrame(CCSpriteFrame* frame, CCRect capInsets)
{
    if (!frame) {
        CCLog("nine-slice sprite frame refused: null");
        return false;
    }
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(frame->getTexture(), kPieces);
    if (!batch) {
        return false;
    }
    return initWithBatchNode(batch, frame->getRect(), frame->isRotated(), capInsets);
}

bool CCScale9Sprite::initWithSpriteFrame(CCSpriteFrame* frame)
{
    return initWithSpriteFrame(frame, CCRectZero);
}

bool CCScale9Sprite::initWithSpriteFrameName(const char* name, CCRect capInsets)
{
    CCSpriteFrame* frame = name ? CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name) : nullptr;
    if (!frame) {
        return false;
    }
    return initWithSpriteFrame(frame, capInsets);
}

bool CCScale9Sprite::initWithSpriteFrameName(const char* name)
{
    return initWithSpriteFrameName(name, CCRectZero);
}

// Resets the content size to that of the image, so a caller that wants to keep a stretched size
// must restore it. m_capInsets keeps the insets as requested, m_capInsetsInternal those really
// used after defaults and limits.
bool CCScale9Sprite::updateWithBatchNode(CCSpriteBatchNode* batch, CCRect rect, bool rotated, CCRect capInsets)
{
    if (!batch) {
        CCLog("nine-slice rebuild refused: no batch node");
        return false;
    }
    m_bSpriteFrameRotated = rotated;
    GLubyte opacity = getOpacity();
    ccColor3B color = getColor();

    // This detaches the batch node as well. When the same one is passed in again, the reference
    // held by _scale9Image keeps it alive until addChild puts it back.
    removeAllChildrenWithCleanup(true);
    releasePieces();
    if (batch != _scale9Image) {
        batch->retain();
        CC_SAFE_RELEASE(_scale9Image);
        _scale9Image = batch;
    }
    // A reused batch node still has the previous nine pieces as children, which would be drawn
    // along with the new ones.
    _scale9Image->removeAllChildrenWithCleanup(true);

    m_capInsets = capInsets;
    CCTexture2D* texture = _scale9Image->getTexture();
    if (rect.equals(CCRectZero) && texture) {
        CCSize size = texture->getContentSize();
        rect = CCRect(0, 0, size.width, size.height);
    }
    m_spriteRect = rect;
    m_originalSize = rect.size;
    m_preferredSize = m_originalSize;
    m_capInsetsInternal = capInsets;
    const float w = rect.size.width;
    const float h = rect.size.height;
    // The rectangle describes the centre piece, not four margins: a 90 by 60 image without insets
    // gets (30, 20, 30, 20), leaving 30 by 20 for each corner.
    if (m_capInsetsInternal.equals(CCRectZero)) {
        m_capInsetsInternal = CCRect(w / 3, h / 3, w / 3, h / 3);
    }
    // Insets from a layout file may reach past the image or be negative:
    // the centre is kept within the image so that no piece does.
    auto within = [](float v, float hi) { return v > 0 ? (v < hi ? v : hi) : 0.0f; };
    // The origin is limited first because the room left for the size depends on it. In an image
    // 100 wide, x = 80 with width 50 cuts the width to 20 and leaves a right column of 0.
    m_capInsetsInternal.origin.x = within(m_capInsetsInternal.origin.x, w);
    m_capInsetsInternal.origin.y = within(m_capInsetsInternal.origin.y, h);
    m_capInsetsInternal.size.width = within(m_capInsetsInternal.size.width, w - m_capInsetsInternal.origin.x);
    m_capInsetsInternal.size.height = within(m_capInsetsInternal.size.height, h - m_capInsetsInternal.origin.y);

    const float left = m_capInsetsInternal.origin.x;
    const float centreWidth = m_capInsetsInternal.size.width;
    const float right = w - (left + centreWidth);
    const float top = m_capInsetsInternal.origin.y;
    const float centreHeight = m_capInsetsInternal.size.height;
    const float bottom = h - (top + centreHeight);

    // Each piece within the image rectangle, y downward as in the texture.
    auto piece = [&](float x, float y, float pw, float ph) {
        // In a turned 90 by 60 image cut into thirds, the stored area is 60 wide and 90 high, and
        // the 30 by 20 top-left piece starts at offset (60 - 0 - 20, 0) = (40, 0). Its size is
        // still passed upright, together with the flag.
        CCSprite* sprite = new CCSprite();
        bool ok;
        if (!rotated) {
            ok = sprite->initWithTexture(texture, CCRect(rect.origin.x + x, rect.origin.y + y, pw, ph));
        } else {
            // The image is stored turned by a quarter: its top-left corner
            // lies at the top right of the stored rectangle.
            ok = sprite->initWithTexture(
                texture, CCRect(rect.origin.x + rect.size.height - y - ph, rect.origin.y + x, pw, ph), true);
        }
        if (!ok) {
            CCLog("nine-slice piece: cannot be made");
        }
        return sprite;
    };
    _topLeft = piece(0, 0, left, top);
    _top = piece(left, 0, centreWidth, top);
    _topRight = piece(left + centreWidth, 0, right, top);
    _left = piece(0, top, left, centreHeight);
    _centre = piece(left, top, centreWidth, centreHeight);
    _right = piece(left + centreWidth, top, right, centreHeight);
    _bottomLeft = piece(0, top + centreHeight, left, bottom);
    _bottom = piece(left, top + centreHeight, centreWidth, bottom);
    _bottomRight = piece(left + centreWidth, top + centreHeight, right, bottom);

    // The centre is drawn first, then the edges, then the corners, so corners end up on top where
    // neighbours meet.
    _scale9Image->addChild(_centre, 0, kCentre);
    _scale9Image->addChild(_top, 1, kTop);
    _scale9Image->addChild(_bottom, 1, kBottom);
    _scale9Image->addChild(_left, 1, kLeft);
    _scale9Image->addChild(_right, 1, kRight);
    _scale9Image->addChild(_topLeft, 2, kTopLeft);
    _scale9Image->addChild(_topRight, 2, kTopRight);
    _scale9Image->addChild(_bottomLeft, 2, kBottomLeft);
    _scale9Image->addChild(_bottomRight, 2, kBottomRight);

    setContentSize(rect.size);
    addChild(_scale9Image);

    // Skipped on the first build: the setters ignore an empty node, so the values are still the
    // constructor's 255 and white.
    if (m_bSpritesGenerated) {
        setOpacity(opacity);
        setColor(color);
    }
    m_bSpritesGenerated = true;
    return true;
}

// Takes on the frame's size and returns to a cut into thirds. The four margins are cleared to
// match, or the next setInsetLeft would combine with those meant for the previous image.
void CCScale9Sprite::setSpriteFrame(CCSpriteFrame* frame)
{
    if (!frame) {
        CCLog("nine-slice sprite frame refused: null");
        return;
    }
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(frame->getTexture(), kPieces);
    updateWithBatchNode(batch, frame->getRect(), frame->isRotated(), CCRectZero);
    m_insetLeft = 0;
    m_insetTop = 0;
    m_insetRight = 0;
    m_insetBottom = 0;
}

// Null for an unknown tag, and for every tag while the node is empty. Each rebuild replaces the
// pieces, so a pointer must not be kept across setCapInsets or setSpriteFrame without a retain.
CCSprite* CCScale9Sprite::getPiece(int tag)
{
    switch (tag) {
    case kCentre: return _centre;
    case kTop: return _top;
    case kLeft: return _left;
    case kRight: return _right;
    case kBottom: return _bottom;
    case kTopRight: return _topRight;
    case kTopLeft: return _topLeft;
    case kBottomRight: return _bottomRight;
    case kBottomLeft: return _bottomLeft;
    default: return nullptr;
    }
}

void CCScale9Sprite::setContentSize(const CCSize& size)
{
    CCNodeRGBA::setContentSize(size);
    m_positionsAreDirty = true;
}

void CCScale9Sprite::setPreferredSize(CCSize size)
{
    setContentSize(size);
    m_preferredSize = size;
}

// Cuts the same image again. The rebuild puts the content size back to that of the image, so the
// current one is saved and restored around it.
void CCScale9Sprite::setCapInsets(CCRect capInsets)
{
    if (!_scale9Image) {
        return;
    }
    CCSize kept = m_obContentSize;
    updateWithBatchNode(_scale9Image, m_spriteRect, m_bSpriteFrameRotated, capInsets);
    setContentSize(kept);
}

void CCScale9Sprite::setInsetLeft(float v)
{
    m_insetLeft = v;
    updateCapInset();
}

void CCScale9Sprite::setInsetTop(float v)
{
    m_insetTop = v;
    updateCapInset();
}

void CCScale9Sprite::setInsetRight(float v)
{
    m_insetRight = v;
    updateCapInset();
}

void CCScale9Sprite::setInsetBottom(float v)
{
    m_insetBottom = v;
    updateCapInset();
}

// Turns the four margins into the centre rectangle. An upright 100 by 50 image with left 10, top
// 5, right 20 and bottom 5 gives (10, 5, 70, 40). All four at 0 mean the default thirds. Only the
// stored margins count, so a rectangle set directly through setCapInsets is replaced.
void CCScale9Sprite::updateCapInset()
{
    CCRect insets;
    if (m_insetLeft == 0 && m_insetTop == 0 && m_insetRight == 0 && m_insetBottom == 0) {
        insets = CCRectZero;
    } else if (!m_bSpriteFrameRotated) {
        insets = CCRect(m_insetLeft, m_insetTop, m_spriteRect.size.width - m_insetLeft - m_insetRight,
                        m_spriteRect.size.height - m_insetTop - m_insetBottom);
    } else {
        insets = CCRect(m_insetBottom, m_insetLeft, m_spriteRect.size.width - m_insetRight - m_insetLeft,
                        m_spriteRect.size.height - m_insetTop - m_insetBottom);
    }
    setCapInsets(insets);
}

namespace {

// How one axis of the box is shared: the two corners keep their size while
// they fit and shrink in the same proportion when they do not; the centre
// takes what is left, and nothing when nothing is left or it has no size.
struct AxisShare
{
    float corner;  // scale of the corners along this axis
    float centre;  // scale of the centre and of the edges along it
};

// With corners of 20 and 30 and a centre of 50, a size of 200 gives corner scale 1 and centre
// scale (200 - 50) / 50 = 3; a size of 25 gives 25 / 50 = 0.5 and 0. The first division cannot be
// by zero, as corners exceeds a size of at least 0.
AxisShare shareAxis(float size, float lead, float trail, float centre)
{
    const float corners = lead + trail;
    if (!(size > 0)) {
        size = 0;  // also a NaN size
    }
    if (corners > size) {
        return {size / corners, 0};
    }
    return {1, centre > 0 ? (size - corners) / centre : 0};
}

}  // namespace

// Two opposite corners supply every border size, because pieces in one column share a width and
// those in one row a height. Rows run upward here, while the cutting coordinates run downward.
void CCScale9Sprite::updatePositions()
{
    if (!(_topLeft && _topRight && _bottomRight && _bottomLeft && _centre && _left && _right && _top && _bottom)) {
        return;
    }
    const CCSize size = m_obContentSize;
    const CCSize tr = _topRight->getContentSize();
    const CCSize bl = _bottomLeft->getContentSize();
    const CCSize c = _centre->getContentSize();
    // A width of 200 with corners 20 and 30 and centre 50 starts the columns at 0, 20 and 170; the
    // centre, scaled by 3, fills the 150 between.
    const AxisShare across = shareAxis(size.width, bl.width, tr.width, c.width);
    const AxisShare up = shareAxis(size.height, bl.height, tr.height, c.height);

    // Columns from the left edge, the right one against the right edge;
    // rows likewise from the bottom.
    const float x[] = {0, bl.width * across.corner, std::max(0.0f, size.width) - tr.width * across.corner};
    // With 0.0f as the first argument, std::max also returns 0 for a NaN, which matches shareAxis.
    const float y[] = {0, bl.height * up.corner, std::max(0.0f, size.height) - tr.height * up.corner};
    const float sx[] = {across.corner, across.centre, across.corner};
    const float sy[] = {up.corner, up.centre, up.corner};
    CCSprite* const grid[3][3] = {
        {_bottomLeft, _bottom, _bottomRight}, {_left, _centre, _right}, {_topLeft, _top, _topRight}};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            CCSprite* s = grid[row][col];
            s->setAnchorPoint(CCPointZero);
            s->setScaleX(sx[col]);
            s->setScaleY(sy[row]);
            s->setPosition(CCPoint(x[col], y[row]));
        }
    }
}

// Layout has to come before the base visit, which draws the pieces. The flag is cleared even if an
// empty node had nothing to place; the next build raises it again through setContentSize.
void CCScale9Sprite::visit()
{
    if (m_positionsAreDirty) {
        updatePositions();
        m_positionsAreDirty = false;
    }
    CCNodeRGBA::visit();
}

// Uses _scale9Image without a test, so each caller has to return early while it is null.
template <class F> void CCScale9Sprite::eachColouredPiece(F f)
{
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(_scale9Image->getChildren(), obj)
    {
        if (CCRGBAProtocol* rgba = dynamic_cast<CCRGBAProtocol*>(obj)) {
            f(rgba);
        }
    }
}

// An empty node returns before storing anything, so getOpacity keeps answering 255. setColor and
// setOpacityModifyRGB follow the same rule.
void CCScale9Sprite::setOpacity(GLubyte opacity)
{
    if (!_scale9Image) {
        return;
    }
    _opacity = opacity;
    eachColouredPiece([opacity](CCRGBAProtocol* p) { p->setOpacity(opacity); });
}

void CCScale9Sprite::setColor(const ccColor3B& color)
{
    if (!_scale9Image) {
        return;
    }
    _color = color;
    eachColouredPiece([&color](CCRGBAProtocol* p) { p->setColor(color); });
}

void CCScale9Sprite::setOpacityModifyRGB(bool value)
{
    if (!_scale9Image) {
        return;
    }
    _opacityModifyRGB = value;
    eachColouredPiece([value](CCRGBAProtocol* p) { p->setOpacityModifyRGB(value); });
}

void CCScale9Sprite::updateDisplayedOpacity(GLubyte parentOpacity)
{
    CCNodeRGBA::updateDisplayedOpacity(parentOpacity);
    setOpacity(parentOpacity);
}

void CCScale9Sprite::updateDisplayedColor(const ccColor3B& parentColor)
{
    CCNodeRGBA::updateDisplayedColor(parentColor);
    setColor(parentColor);
}

}  // namespace extension
}  // namespace basalt
