/*
 * Turns transform records into matrices and back, so that transformFromParent can re-express a
 * child by multiplying with the parent's inverse. nodeConcat and nodeSub bypass matrices and work
 * field by field; they undo each other up to rounding and suit offsets between poses, not the
 * nesting of spaces.
 */
#include "extensions/studio/armature/CCTransformHelp.h"

#include <cmath>

#include "extensions/studio/armature/CCDatas.h"

namespace basalt {
namespace extension {

void CCTransformHelp::nodeToMatrix(const CCBaseData& node, CCAffineTransform& matrix)
{
    // Opposite skews mean both axes turn together, so one sine and cosine pair serves for the
    // whole matrix. The result matches the general branch, because sin(skewY) is then -sin(skewX).
    if (node.skewX == -node.skewY) {
        double sine = std::sin((double)node.skewX);
        double cosine = std::cos((double)node.skewX);
        matrix.a = (float)(node.scaleX * cosine);
        matrix.b = (float)(node.scaleX * -sine);
        matrix.c = (float)(node.scaleY * sine);
        matrix.d = (float)(node.scaleY * cosine);
    } else {
        matrix.a = (float)(node.scaleX * std::cos((double)node.skewY));
        matrix.b = (float)(node.scaleX * std::sin((double)node.skewY));
        matrix.c = (float)(node.scaleY * std::sin((double)node.skewX));
        matrix.d = (float)(node.scaleY * std::cos((double)node.skewX));
    }
    matrix.tx = node.x;
    matrix.ty = node.y;
}

void CCTransformHelp::matrixToNode(const CCAffineTransform& matrix, CCBaseData& node)
{
    // With the translation removed, the images of (0, 1) and (1, 0) are the matrix's y and x axes,
    // and their angles give the skews. For the identity the y axis points at pi/2, so skewX is 0.
    CCPoint p1 = CCPointApplyAffineTransform(CCPoint(0, 1), matrix);
    p1.x -= matrix.tx;
    p1.y -= matrix.ty;
    CCPoint p2 = CCPointApplyAffineTransform(CCPoint(1, 0), matrix);
    p2.x -= matrix.tx;
    p2.y -= matrix.ty;
    node.skewX = -(atan2f(p1.y, p1.x) - 1.5707964f);
    node.skewY = atan2f(p2.y, p2.x);
    // Lengths carry no sign: a scaleX of -1 without skew comes back as scale 1 with skewY a half
    // turn. The matrix is the same, the record is not.
    node.scaleX = (float)std::sqrt((double)(matrix.a * matrix.a + matrix.b * matrix.b));
    node.scaleY = (float)std::sqrt((double)(matrix.c * matrix.c + matrix.d * matrix.d));
    node.x = matrix.tx;
    node.y = matrix.ty;
}

void CCTransformHelp::transformFromParent(CCBaseData& node, const CCBaseData& parentNode)
{
    CCAffineTransform m1;
    CCAffineTransform m2;
    nodeToMatrix(node, m1);
    nodeToMatrix(parentNode, m2);
    // Needs a parent with non-zero scales; a flattened matrix has no inverse.
    m2 = CCAffineTransformInvert(m2);
    matrixToNode(CCAffineTransformConcat(m1, m2), node);
}

void CCTransformHelp::nodeConcat(CCBaseData& target, const CCBaseData& source)
{
    target.x += source.x;
    target.y += source.y;
    target.skewX += source.skewX;
    target.skewY += source.skewY;
    // Scales add rather than multiply, so joining two records of scale 1 gives 2 and the caller
    // has to correct by 1.
    target.scaleX += source.scaleX;
    target.scaleY += source.scaleY;
}

void CCTransformHelp::nodeSub(CCBaseData& target, const CCBaseData& source)
{
    target.x -= source.x;
    target.y -= source.y;
    target.skewX -= source.skewX;
    target.skewY -= source.skewY;
    // Equal scales leave 0, a difference and not a usable scale; CCTween::play adds 1 back for
    // this reason.
    target.scaleX -= source.scaleX;
    target.scaleY -= source.scaleY;
}

}  // namespace extension
}  // namespace basalt
