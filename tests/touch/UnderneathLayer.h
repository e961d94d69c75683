#pragma once
// A layer below the handler under test that takes every single touch it is
// offered and counts the beginnings, to show which touches fell through.

#include "basalt/layers/CCLayer.h"

namespace basalt {
namespace test {

class Underneath : public CCLayer
{
public:
    static Underneath* make()
    {
        Underneath* l = new Underneath();
        l->init();
        l->autorelease();
        l->setTouchMode(kCCTouchesOneByOne);
        l->setTouchEnabled(true);
        return l;
    }
    bool ccTouchBegan(CCTouch*, CCEvent*) override
    {
        ++began;
        return true;
    }
    int began = 0;
};

}  // namespace test
}  // namespace basalt
