/*
 * Does the arithmetic and comparison of points, sizes and rectangles and reads them from brace
 * notation such as "{1,2}". Equality of all three ends in fuzzyEqual on their floats. The point
 * and size readers share splitWithForm; the rectangle reader cuts its text in two and gives each
 * half to the same splitter. Text that does not fit the form gives the zero value rather than an
 * error.
 */
#include "basalt/base/CCGeometry.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace basalt {

// The tolerance is absolute, about 1.19e-7. Floats of 1 or more are at least that far apart, so
// there only identical values pass; near zero small differences are ignored. NaN equals nothing.
static inline bool fuzzyEqual(float a, float b)
{
    return fabsf(a - b) < FLT_EPSILON;
}

// CCPoint

void CCPoint::setPoint(float x_, float y_)
{
    x = x_;
    y = y_;
}

CCPoint CCPoint::operator+(const CCPoint& right) const
{
    return CCPoint(x + right.x, y + right.y);
}

CCPoint CCPoint::operator-(const CCPoint& right) const
{
    return CCPoint(x - right.x, y - right.y);
}

CCPoint CCPoint::operator*(float a) const
{
    return CCPoint(x * a, y * a);
}

CCPoint CCPoint::operator/(float a) const
{
    return CCPoint(x / a, y / a);
}

bool CCPoint::equals(const CCPoint& target) const
{
    return fuzzyEqual(x, target.x) && fuzzyEqual(y, target.y);
}

float CCPoint::getLength() const
{
    return sqrtf(x * x + y * y);
}

float CCPoint::getLengthSq() const
{
    return dot(*this);
}

float CCPoint::dot(const CCPoint& other) const
{
    return x * other.x + y * other.y;
}

float CCPoint::cross(const CCPoint& other) const
{
    // Positive when other lies counter-clockwise of this with y pointing up: (1,0) with (0,1)
    // gives 1, swapped gives -1.
    return x * other.y - y * other.x;
}

CCPoint CCPoint::normalize() const
{
    float length = getLength();
    // A zero vector has no direction, so the unit x vector stands in and division by zero is
    // avoided. (3,4) has length 5 and gives (0.6,0.8).
    if (length == 0.0f) {
        return CCPoint(1.0f, 0.0f);
    }
    return *this / length;
}

// CCSize

void CCSize::setSize(float width_, float height_)
{
    width = width_;
    height = height_;
}

bool CCSize::equals(const CCSize& target) const
{
    return fuzzyEqual(width, target.width) && fuzzyEqual(height, target.height);
}

// CCRect

void CCRect::setRect(float x, float y, float width, float height)
{
    origin.x = x;
    origin.y = y;
    size.width = width;
    size.height = height;
}

bool CCRect::equals(const CCRect& rect) const
{
    return origin.equals(rect.origin) && size.equals(rect.size);
}

float CCRect::getMinX() const
{
    return origin.x;
}

float CCRect::getMaxX() const
{
    return origin.x + size.width;
}

float CCRect::getMinY() const
{
    return origin.y;
}

float CCRect::getMaxY() const
{
    return origin.y + size.height;
}

bool CCRect::containsPoint(const CCPoint& point) const
{
    return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() && point.y <= getMaxY();
}

bool CCRect::intersectsRect(const CCRect& rect) const
{
    // Tests for a gap on either axis and negates it. The comparisons are strict, so rectangles
    // that only share an edge intersect: x ranges 0 to 10 and 10 to 20 leave no gap.
    return !(getMaxX() < rect.getMinX() || rect.getMaxX() < getMinX() || getMaxY() < rect.getMinY() ||
             rect.getMaxY() < getMinY());
}

// Parsing

bool splitWithForm(const char* pStr, std::vector<std::string>& strs)
{
    strs.clear();

    if (pStr == nullptr) {
        return false;
    }
    std::string content = pStr;
    if (content.empty()) {
        return false;
    }

    size_t nPosLeft = content.find('{');
    size_t nPosRight = content.find('}');
    if (nPosLeft == std::string::npos || nPosRight == std::string::npos) {
        return false;
    }
    if (nPosLeft > nPosRight) {
        return false;
    }

    std::string inner = content.substr(nPosLeft + 1, nPosRight - nPosLeft - 1);
    if (inner.empty()) {
        return false;
    }
    // Rejects nesting such as "{{1,2}". inner ends at the first closing brace, so only an opening
    // one can turn up here.
    if (inner.find('{') != std::string::npos || inner.find('}') != std::string::npos) {
        return false;
    }

    // Every comma splits, so "1,2,3" gives three pieces and ",2" an empty one.
    size_t nBegin = 0;
    while (true) {
        size_t nEnd = inner.find(',', nBegin);
        if (nEnd == std::string::npos) {
            strs.push_back(inner.substr(nBegin));
            break;
        }
        strs.push_back(inner.substr(nBegin, nEnd - nBegin));
        nBegin = nEnd + 1;
    }

    if (strs.size() != 2 || strs[0].empty() || strs[1].empty()) {
        strs.clear();
        return false;
    }
    return true;
}

CCPoint CCPointFromString(const char* pszContent)
{
    std::vector<std::string> strs;
    if (!splitWithForm(pszContent, strs)) {
        return CCPointZero;
    }
    // atof gives 0 for a piece that is not a number, so "{x,2}" reads as (0,2).
    return CCPoint((float)atof(strs[0].c_str()), (float)atof(strs[1].c_str()));
}

CCSize CCSizeFromString(const char* pszContent)
{
    std::vector<std::string> strs;
    if (!splitWithForm(pszContent, strs)) {
        return CCSizeZero;
    }
    return CCSize((float)atof(strs[0].c_str()), (float)atof(strs[1].c_str()));
}

CCRect CCRectFromString(const char* pszContent)
{
    if (pszContent == nullptr) {
        return CCRectZero;
    }
    std::string content = pszContent;

    // The outer braces: the first opening one and the third closing one.
    size_t nPosLeft = content.find('{');
    size_t nPosRight = content.find('}');
    for (int i = 1; i < 3; ++i) {
        if (nPosRight == std::string::npos) {
            break;
        }
        nPosRight = content.find('}', nPosRight + 1);
    }
    // With fewer than three closing braces the search ended at npos, and the text is rejected.
    if (nPosLeft == std::string::npos || nPosRight == std::string::npos || nPosRight < nPosLeft) {
        return CCRectZero;
    }

    // "{{1,2},{3,4}}" has closing braces at 5, 11 and 12, so this keeps "{1,2},{3,4}".
    content = content.substr(nPosLeft + 1, nPosRight - nPosLeft - 1);

    // The point part ends at the first comma after its closing brace.
    size_t nPointEnd = content.find('}');
    if (nPointEnd == std::string::npos) {
        return CCRectZero;
    }
    // Starting at the brace skips the comma inside the point: in the example it finds index 5,
    // giving "{1,2}" and "{3,4}".
    nPointEnd = content.find(',', nPointEnd);
    if (nPointEnd == std::string::npos) {
        return CCRectZero;
    }

    std::string pointStr = content.substr(0, nPointEnd);
    std::string sizeStr = content.substr(nPointEnd + 1);

    std::vector<std::string> pointInfo;
    if (!splitWithForm(pointStr.c_str(), pointInfo)) {
        return CCRectZero;
    }
    std::vector<std::string> sizeInfo;
    if (!splitWithForm(sizeStr.c_str(), sizeInfo)) {
        return CCRectZero;
    }

    return CCRect((float)atof(pointInfo[0].c_str()), (float)atof(pointInfo[1].c_str()),
                  (float)atof(sizeInfo[0].c_str()), (float)atof(sizeInfo[1].c_str()));
}

}  // namespace basalt
