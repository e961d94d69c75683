#pragma once
// Plain data types shared by the renderer and the geometry helpers.

#include <string>

#include "basalt/base/CCGeometry.h"

namespace basalt {

// A GL vertex position.
typedef struct _ccVertex2F
{
    float x;
    float y;
} ccVertex2F;

static inline ccVertex2F vertex2(const float x, const float y)
{
    ccVertex2F c = {x, y};
    return c;
}

// ---------------------------------------------------------------- colours

// A colour or opacity channel (read from a file, or worked out), held
// within 0..255: 0 below, 255 above.
static inline int ccClampToChannel(long long value)
{
    return value < 0 ? 0 : value > 255 ? 255 : static_cast<int>(value);
}

// A channel as an int's low eight bits (256 gives 0, -1 gives 255): how a
// layout file's colour and opacity integers become channels, a value out
// of range wrapping rather than held at the ends.
static inline unsigned char ccWrapToChannel(int value)
{
    return static_cast<unsigned char>(value & 0xff);
}

// RGB colour, 8 bits per channel.
typedef struct _ccColor3B
{
    unsigned char r;
    unsigned char g;
    unsigned char b;
} ccColor3B;

static inline ccColor3B ccc3(const unsigned char r, const unsigned char g, const unsigned char b)
{
    ccColor3B c = {r, g, b};
    return c;
}

static inline bool ccc3BEqual(const ccColor3B& a, const ccColor3B& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

static const ccColor3B ccWHITE = {255, 255, 255};
static const ccColor3B ccYELLOW = {255, 255, 0};
static const ccColor3B ccBLUE = {0, 0, 255};
static const ccColor3B ccGREEN = {0, 255, 0};
static const ccColor3B ccRED = {255, 0, 0};
static const ccColor3B ccMAGENTA = {255, 0, 255};
static const ccColor3B ccBLACK = {0, 0, 0};
static const ccColor3B ccORANGE = {255, 127, 0};
static const ccColor3B ccGRAY = {166, 166, 166};

// RGBA colour, four consecutive bytes: the layout GL vertex formats read.
typedef struct _ccColor4B
{
    unsigned char r;
    unsigned char g;
    unsigned char b;
    unsigned char a;
} ccColor4B;

static inline ccColor4B ccc4(const unsigned char r, const unsigned char g, const unsigned char b, const unsigned char o)
{
    ccColor4B c = {r, g, b, o};
    return c;
}

// RGBA colour, each channel a float in 0..1.
typedef struct _ccColor4F
{
    float r;
    float g;
    float b;
    float a;
} ccColor4F;

static inline ccColor4F ccc4f(const float r, const float g, const float b, const float a)
{
    ccColor4F c = {r, g, b, a};
    return c;
}

static inline ccColor4F ccc4FFromccc3B(ccColor3B c)
{
    ccColor4F c4 = {c.r / 255.f, c.g / 255.f, c.b / 255.f, 1.f};
    return c4;
}

static inline ccColor4F ccc4FFromccc4B(ccColor4B c)
{
    ccColor4F c4 = {c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f};
    return c4;
}

static inline ccColor4B ccc4BFromccc4F(ccColor4F c)
{
    ccColor4B ret = {(unsigned char)(c.r * 255), (unsigned char)(c.g * 255), (unsigned char)(c.b * 255),
                     (unsigned char)(c.a * 255)};
    return ret;
}

static inline bool ccc4FEqual(ccColor4F a, ccColor4F b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// ------------------------------------------------------- vertex formats

typedef struct _ccVertex3F
{
    float x;
    float y;
    float z;
} ccVertex3F;

static inline ccVertex3F vertex3(const float x, const float y, const float z)
{
    ccVertex3F c = {x, y, z};
    return c;
}

// Texture coordinates.
typedef struct _ccTex2F
{
    float u;
    float v;
} ccTex2F;

static inline ccTex2F tex2(const float u, const float v)
{
    ccTex2F t = {u, v};
    return t;
}

// A quad of 2D corners: top left, top right, bottom left, bottom right.
typedef struct _ccQuad2
{
    ccVertex2F tl;
    ccVertex2F tr;
    ccVertex2F bl;
    ccVertex2F br;
} ccQuad2;

// A quad of 3D corners, in the order the tiled grid draws them.
typedef struct _ccQuad3
{
    ccVertex3F bl;
    ccVertex3F br;
    ccVertex3F tl;
    ccVertex3F tr;
} ccQuad3;

typedef struct _ccV2F_C4B_T2F
{
    ccVertex2F vertices;
    ccColor4B colors;
    ccTex2F texCoords;
} ccV2F_C4B_T2F;

typedef struct _ccV2F_C4F_T2F
{
    ccVertex2F vertices;
    ccColor4F colors;
    ccTex2F texCoords;
} ccV2F_C4F_T2F;

// One vertex of a textured, coloured quad: position, colour, texture
// coordinates, 24 bytes.
typedef struct _ccV3F_C4B_T2F
{
    ccVertex3F vertices;
    ccColor4B colors;
    ccTex2F texCoords;
} ccV3F_C4B_T2F;

typedef struct _ccV2F_C4B_T2F_Triangle
{
    ccV2F_C4B_T2F a;
    ccV2F_C4B_T2F b;
    ccV2F_C4B_T2F c;
} ccV2F_C4B_T2F_Triangle;

typedef struct _ccV2F_C4B_T2F_Quad
{
    ccV2F_C4B_T2F bl;
    ccV2F_C4B_T2F br;
    ccV2F_C4B_T2F tl;
    ccV2F_C4B_T2F tr;
} ccV2F_C4B_T2F_Quad;

// The textured quad of sprites and atlases: four vertices, corner order
// top left, bottom left, top right, bottom right.
typedef struct _ccV3F_C4B_T2F_Quad
{
    ccV3F_C4B_T2F tl;
    ccV3F_C4B_T2F bl;
    ccV3F_C4B_T2F tr;
    ccV3F_C4B_T2F br;
} ccV3F_C4B_T2F_Quad;

typedef struct _ccV2F_C4F_T2F_Quad
{
    ccV2F_C4F_T2F bl;
    ccV2F_C4F_T2F br;
    ccV2F_C4F_T2F tl;
    ccV2F_C4F_T2F tr;
} ccV2F_C4F_T2F_Quad;

// ------------------------------------------------------------- blending

// Source and destination blend factors (GL enums).
typedef struct _ccBlendFunc
{
    unsigned int src;
    unsigned int dst;
} ccBlendFunc;

// (GL_ONE, GL_ZERO): blending off.
static const ccBlendFunc kCCBlendFuncDisable = {1, 0};

// Blend factors for premultiplied-alpha content: (GL_ONE, GL_ONE_MINUS_SRC_ALPHA).
#define CC_BLEND_SRC 1       // GL_ONE
#define CC_BLEND_DST 0x0303  // GL_ONE_MINUS_SRC_ALPHA

// ------------------------------------------------------------- text

// Horizontal alignment of labels, text rendering and label widgets. Both
// alignments hold any int: a label widget hands its renderer whatever
// number it is given, and text rendering refuses one that is none of these.
typedef enum : int {
    kCCTextAlignmentLeft = 0,
    kCCTextAlignmentCenter = 1,
    kCCTextAlignmentRight = 2,
} CCTextAlignment;

// Vertical alignment of labels, text rendering and label widgets.
typedef enum : int {
    kCCVerticalTextAlignmentTop = 0,
    kCCVerticalTextAlignmentCenter = 1,
    kCCVerticalTextAlignmentBottom = 2,
} CCVerticalTextAlignment;

typedef struct _ccFontShadow
{
    _ccFontShadow()
        : m_shadowEnabled(false)
        , m_shadowOffset(CCSizeZero)
        , m_shadowBlur(0)
        , m_shadowOpacity(0)
    {
    }
    bool m_shadowEnabled;
    CCSize m_shadowOffset;
    float m_shadowBlur;
    float m_shadowOpacity;
} ccFontShadow;

typedef struct _ccFontStroke
{
    _ccFontStroke()
        : m_strokeEnabled(false)
        , m_strokeColor(ccc3(0, 0, 0))
        , m_strokeSize(0)
    {
    }
    bool m_strokeEnabled;
    ccColor3B m_strokeColor;
    float m_strokeSize;
} ccFontStroke;

// Everything text rendering needs to draw a string: the font, its size,
// the box and alignment, the fill colour, an optional shadow and stroke.
typedef struct _ccFontDefinition
{
    _ccFontDefinition()
        : m_fontSize(0)
        , m_alignment(kCCTextAlignmentCenter)
        , m_vertAlignment(kCCVerticalTextAlignmentTop)
        , m_dimensions(CCSizeZero)
        , m_fontFillColor(ccc3(255, 255, 255))
    {
    }
    std::string m_fontName;
    int m_fontSize;
    CCTextAlignment m_alignment;
    CCVerticalTextAlignment m_vertAlignment;
    CCSize m_dimensions;
    ccColor3B m_fontFillColor;
    ccFontShadow m_shadow;
    ccFontStroke m_stroke;
} ccFontDefinition;

}  // namespace basalt
