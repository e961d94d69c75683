#pragma once
// Conversions between transform records (position, skews in radians,
// scales) and affine matrices, re-expression in a parent's space, and
// field-wise sums and differences of records. Main thread only.

#include "basalt/base/CCAffineTransform.h"

namespace basalt {
namespace extension {

class CCBaseData;

class CCTransformHelp
{
public:
    static void nodeToMatrix(const CCBaseData& node, CCAffineTransform& matrix);
    static void matrixToNode(const CCAffineTransform& matrix, CCBaseData& node);
    // node := node expressed in parentNode's space.
    static void transformFromParent(CCBaseData& node, const CCBaseData& parentNode);
    static void nodeConcat(CCBaseData& target, const CCBaseData& source);
    static void nodeSub(CCBaseData& target, const CCBaseData& source);
};

}  // namespace extension
}  // namespace basalt
