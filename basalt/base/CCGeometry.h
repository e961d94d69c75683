#pragma once
// Points, sizes and rectangles, and their parsing from "{x,y}" texts.

#include "basalt/base/CCPlatformMacros.h"

#include <string>
#include <vector>

namespace basalt {

// A point, also used as a 2D vector. Equality is tolerant to FLT_EPSILON.
class CCPoint
{
public:
    float x;
    float y;

public:
    constexpr CCPoint()
        : x(0.0f)
        , y(0.0f)
    {
    }
    constexpr CCPoint(float x_, float y_)
        : x(x_)
        , y(y_)
    {
    }
    constexpr CCPoint(const CCPoint& other) = default;
    CCPoint& operator=(const CCPoint& other) = default;
    void setPoint(float x_, float y_);

    CCPoint operator+(const CCPoint& right) const;
    CCPoint operator-(const CCPoint& right) const;
    CCPoint operator*(float a) const;
    // No check for 0.
    CCPoint operator/(float a) const;

    bool equals(const CCPoint& target) const;

    float getLength() const;
    float getLengthSq() const;
    float dot(const CCPoint& other) const;
    float cross(const CCPoint& other) const;
    // Unit vector in the same direction; (1, 0) for the zero vector.
    CCPoint normalize() const;
};

class CCSize
{
public:
    float width;
    float height;

public:
    constexpr CCSize()
        : width(0.0f)
        , height(0.0f)
    {
    }
    constexpr CCSize(float width_, float height_)
        : width(width_)
        , height(height_)
    {
    }
    constexpr CCSize(const CCSize& other) = default;
    explicit constexpr CCSize(const CCPoint& point)
        : width(point.x)
        , height(point.y)
    {
    }
    CCSize& operator=(const CCSize& other) = default;
    void setSize(float width_, float height_);
    bool equals(const CCSize& target) const;
};

// A rectangle whose origin is its lower-left corner (y up). A negative width
// or height is kept as given.
class CCRect
{
public:
    CCPoint origin;
    CCSize size;

public:
    constexpr CCRect()
        : origin()
        , size()
    {
    }
    constexpr CCRect(float x, float y, float width, float height)
        : origin(x, y)
        , size(width, height)
    {
    }
    constexpr CCRect(const CCRect& other) = default;
    CCRect& operator=(const CCRect& other) = default;
    void setRect(float x, float y, float width, float height);
    bool equals(const CCRect& rect) const;

    float getMinX() const;
    float getMaxX() const;
    float getMinY() const;
    float getMaxY() const;

    // Edges count as inside.
    bool containsPoint(const CCPoint& point) const;
    // Rectangles that only touch intersect.
    bool intersectsRect(const CCRect& rect) const;
};

#define CCPointMake(x, y) ::basalt::CCPoint((float)(x), (float)(y))
#define CCSizeMake(width, height) ::basalt::CCSize((float)(width), (float)(height))
#define CCRectMake(x, y, width, height) ::basalt::CCRect((float)(x), (float)(y), (float)(width), (float)(height))

inline constexpr CCPoint CCPointZero(0.0f, 0.0f);
inline constexpr CCSize CCSizeZero(0.0f, 0.0f);
inline constexpr CCRect CCRectZero(0.0f, 0.0f, 0.0f, 0.0f);

// Splits a text of the form "{a,b}" into its two pieces. Fails (false) for
// NULL or empty text, missing or misordered braces, nothing or another brace
// between them, or anything but exactly two non-empty pieces; spaces are kept.
bool splitWithForm(const char* pStr, std::vector<std::string>& strs);

// "{x,y}"; the zero point when the text does not have that form.
CCPoint CCPointFromString(const char* pszContent);
// "{w,h}"; the zero size when the text does not have that form.
CCSize CCSizeFromString(const char* pszContent);
// "{{x,y},{w,h}}"; the zero rectangle when the text does not have that form.
CCRect CCRectFromString(const char* pszContent);

}  // namespace basalt
