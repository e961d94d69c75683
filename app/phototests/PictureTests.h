#pragma once
// The photo tests that answer with a random picture in the lower frame:
// the user old (31), the user's child (32), the user's ancestor (33), the
// user much fatter (34), and the couple's child (35, two photos, daughter
// or son).

#include "app/phototests/PhotoTestLayer.h"

#define KELMOR_PHOTO_TEST(Name)                                                                                        \
    class Name : public PhotoTestLayer                                                                                 \
    {                                                                                                                  \
    public:                                                                                                            \
        static basalt::CCScene* scene(int gameId);                                                                     \
        const PhotoTestRules& rules() const override;                                                                  \
        int& analysisCount() override { return s_analyses; }                                                           \
        static int s_analyses;                                                                                         \
    }

KELMOR_PHOTO_TEST(HelloWorld_YouOld);
KELMOR_PHOTO_TEST(HelloWorld_YouChild);
KELMOR_PHOTO_TEST(HelloWorld_YouAncestor);
KELMOR_PHOTO_TEST(HelloWorld_Kelmor);
KELMOR_PHOTO_TEST(HelloWorld_OurChild);

#undef KELMOR_PHOTO_TEST
