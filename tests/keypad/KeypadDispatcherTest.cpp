// Keypad registrations: one handler per addDelegate (a delegate added twice
// is held twice), removal of the first matching one, NULL ignored, and the
// delegate kept alive by its handler.

#include <gtest/gtest.h>

#include "basalt/base/CCArray.h"
#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/keypad/CCKeypadDispatcher.h"

using namespace basalt;

namespace {

struct Keys : public CCObject, public CCKeypadDelegate
{
};

unsigned int handlersFor(CCKeypadDispatcher& d, CCKeypadDelegate* delegate)
{
    unsigned int n = 0;
    CCObject* obj = nullptr;
    CCARRAY_FOREACH(d.getHandlers(), obj)
    {
        if (static_cast<CCKeypadHandler*>(obj)->getDelegate() == delegate) ++n;
    }
    return n;
}

TEST(KeypadDispatcher, RegistrationsAreCountedAndRemovedOneAtATime)
{
    CCPoolManager::sharedPoolManager()->push();
    {
        CCKeypadDispatcher d;
        Keys* a = new Keys();
        Keys* b = new Keys();
        d.addDelegate(a);
        d.addDelegate(b);
        d.addDelegate(a);
        d.addDelegate(nullptr);
        EXPECT_EQ(d.getHandlers()->count(), 3u);
        EXPECT_EQ(handlersFor(d, a), 2u);
        // Each handler holds its delegate.
        EXPECT_EQ(a->retainCount(), 3u);

        d.removeDelegate(a);
        EXPECT_EQ(handlersFor(d, a), 1u);
        EXPECT_EQ(static_cast<CCKeypadHandler*>(d.getHandlers()->objectAtIndex(0))->getDelegate(),
                  static_cast<CCKeypadDelegate*>(b));
        d.removeDelegate(nullptr);
        d.removeDelegate(a);
        d.removeDelegate(a);
        EXPECT_EQ(handlersFor(d, a), 0u);
        EXPECT_EQ(d.getHandlers()->count(), 1u);
        CCPoolManager::sharedPoolManager()->pop();
        EXPECT_EQ(a->retainCount(), 1u);
        a->release();
        b->release();
    }
}

}  // namespace
