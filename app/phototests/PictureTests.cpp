/*
 * Supplies the rules and the analysis counts of five photo tests; the screen itself is
 * PhotoTestLayer's work. A rules function per test fills a PhotoTestRules from its defaults,
 * changing only what differs, and the macro at the end ties each function to its class. The base
 * class then reads those rules through rules(), and the picture lists in them are what a result is
 * drawn from.
 */
#include "app/phototests/PictureTests.h"

#include <string>
#include <vector>

using namespace basalt;

namespace {

// Both ends are included: numbered("old", 6, 12) gives the seven names old6.png to old12.png. A
// first above last gives an empty list.
std::vector<std::string> numbered(const char* stem, int first, int last)
{
    std::vector<std::string> names;
    for (int i = first; i <= last; ++i) names.push_back(stem + std::to_string(i) + ".png");
    return names;
}

PhotoTestRules youOldRules()
{
    PhotoTestRules r;
    // The default of -1 would mean no rate box; 0 turns it on with no analyses allowed ahead of
    // it.
    r.rateThreshold = 0;
    r.pictures[0][1] = numbered("old", 6, 12);
    r.pictures[0][0] = numbered("old", 1, 5);
    return r;
}

PhotoTestRules youChildRules()
{
    PhotoTestRules r;
    r.unlockAtResult = true;
    r.caption = true;
    r.hint = HintCounter::PhotoYouChild;
    r.pictures[0][1] = numbered("child", 1, 6);
    // Added by hand because the numbers between belong to the other list: a range of 1 to 11 would
    // also take in child7 to child10.
    r.pictures[0][1].push_back("child11.png");
    r.pictures[0][0] = numbered("child", 7, 10);
    return r;
}

PhotoTestRules youAncestorRules()
{
    PhotoTestRules r;
    r.unlockAtResult = true;
    r.caption = true;
    r.hint = HintCounter::PhotoKelmor;
    r.reviewHidesShareAndBack = false;
    r.pictures[0][1] = numbered("ancestor", 1, 9);
    // Both languages draw from the same nine pictures. This copies the list, so the line above
    // must have filled it first.
    r.pictures[0][0] = r.pictures[0][1];
    return r;
}

PhotoTestRules kelmorRules()
{
    PhotoTestRules r;
    r.unlockAtResult = true;
    r.caption = true;
    r.hint = HintCounter::PhotoKelmor;
    r.pictures[0][1] = numbered("fatboy", 1, 10);
    r.pictures[0][0] = numbered("fatboy", 20, 24);
    return r;
}

PhotoTestRules ourChildRules()
{
    PhotoTestRules r;
    r.photos = 2;
    r.buttons = &kTwoPhotoButtons;
    r.rateThreshold = 1;
    r.hint = HintCounter::PhotoOurChild;
    // The first index is the analyse mode: 0 holds the daughters, 1 the sons, which only this test
    // fills because it alone has two analyse buttons.
    r.pictures[0][1] = numbered("cn_girl", 1, 4);
    r.pictures[0][0] = numbered("us_girl", 1, 3);
    r.pictures[1][1] = numbered("cn_boy", 1, 4);
    r.pictures[1][0] = numbered("us_boy", 1, 3);
    return r;
}

}  // namespace

// The rules are built on the first call of rules() and kept for the life of the process, so the
// returned reference stays valid after a screen closes. The count is static too, so reopening a
// test goes on from the old number.
#define KELMOR_PHOTO_TEST_BODY(Name, makeRules)                                                                        \
    int Name::s_analyses = 0;                                                                                          \
    CCScene* Name::scene(int gameId)                                                                                   \
    {                                                                                                                  \
        return photoTestScene<Name>(gameId);                                                                           \
    }                                                                                                                  \
    const PhotoTestRules& Name::rules() const                                                                          \
    {                                                                                                                  \
        static const PhotoTestRules r = makeRules();                                                                   \
        return r;                                                                                                      \
    }

KELMOR_PHOTO_TEST_BODY(HelloWorld_YouOld, youOldRules)
KELMOR_PHOTO_TEST_BODY(HelloWorld_YouChild, youChildRules)
KELMOR_PHOTO_TEST_BODY(HelloWorld_YouAncestor, youAncestorRules)
KELMOR_PHOTO_TEST_BODY(HelloWorld_Kelmor, kelmorRules)
KELMOR_PHOTO_TEST_BODY(HelloWorld_OurChild, ourChildRules)
