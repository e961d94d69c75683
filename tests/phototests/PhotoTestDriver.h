#pragma once
// Pressing a photo test's buttons as its listener receives them, and
// giving it a picked photo the way the picker hand-over does.

#include <gtest/gtest.h>

#include "app/phototests/PhotoTestLayer.h"
#include "basalt/sprites/CCSprite.h"
#include "extensions/GUI/Button.h"

namespace kelmor_test {

inline void press(PhotoTestLayer* test, int tag)
{
    basalt::ui::Button* b = test->button(tag);
    ASSERT_NE(nullptr, b) << tag;
    test->onButton(b, basalt::ui::TOUCH_EVENT_BEGAN);
}

// The frame pressed, the album pressed, and a photo handed over.
inline void givePhoto(PhotoTestLayer* test, int frameTag)
{
    press(test, frameTag);
    press(test, 1);
    basalt::CCSprite* photo = basalt::CCSprite::create("facebg3.png");
    ASSERT_NE(nullptr, photo);
    test->setPickedPhoto(photo);
}

}  // namespace kelmor_test
