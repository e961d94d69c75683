/*
 * Checks the armature data records by filling them in by hand and calling their own methods, with
 * no file loading or rendering. The early tests cover a record alone: its defaults, the difference
 * between two records, and what a copy takes over or leaves. The later ones cover containers,
 * where an animation or armature takes records in by name and is then asked for them back. Records
 * made with new start with one reference, which the test gives up by release; those on the stack
 * or embedded in another record are never released.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "basalt/base/CCAutoreleasePool.h"
#include "extensions/studio/armature/CCDatas.h"

using namespace basalt;
using namespace basalt::extension;

// Pins the values a record has before anything is assigned, so code that fills in only some fields
// depends on them.
TEST(ArmatureDatasTest, NewRecordsCarryTheirDefaults)
{
    CCFrameData frame;
    EXPECT_EQ(frame.duration, 1);
    EXPECT_TRUE(frame.isTween);
    EXPECT_EQ(frame.displayIndex, 0);
    EXPECT_EQ(frame.blendFunc.src, 1u);
    EXPECT_EQ(frame.blendFunc.dst, 771u);
    CCTextureData texture;
    EXPECT_FLOAT_EQ(texture.pivotX, 0.5f);
    EXPECT_FLOAT_EQ(texture.pivotY, 0.5f);
    EXPECT_EQ(texture.width, 0);
    CCArmatureData armature;
    EXPECT_FLOAT_EQ(armature.dataVersion, 0.1f);
    CCMovementData movement;
    EXPECT_TRUE(movement.loop);
    EXPECT_FLOAT_EQ(movement.scale, 1);
    CCDisplayData display;
    EXPECT_EQ(display.displayType, CS_DISPLAY_MAX);
}

// The difference is to minus from. From 3 to -3 gives skewX -6; with the limit on, a full turn of
// 6.2831855 is added because -6 lies beyond half a turn, leaving about 0.283. Extra turns from
// tweenRotate come after that, so the last case gains two turns in all. Limiting last would strip
// the requested turn again.
TEST(ArmatureDatasTest, SubtractLimitsSkewsThenAddsTurns)
{
    struct Case
    {
        float fromSkew, toSkew, tweenRotate;
        bool limit;
        float skewX, skewY;
    } cases[] = {
        {3.0f, -3.0f, 0, true, -6.0f + 6.2831855f, 6.0f - 6.2831855f},
        {3.0f, -3.0f, 0, false, -6.0f, 6.0f},
        {0.0f, 1.0f, 1, true, 1.0f + 6.2831855f, -1.0f - 6.2831855f},
        {3.0f, -3.0f, 1, true, -6.0f + 2 * 6.2831855f, 6.0f - 2 * 6.2831855f},
    };
    for (const Case& c : cases) {
        CCBaseData from, to, diff;
        from.skewX = c.fromSkew;
        // skewY mirrors skewX, so each case also takes the opposite sign through the limit, and
        // shows that tweenRotate is added to skewX but subtracted from skewY.
        from.skewY = -c.fromSkew;
        to.skewX = c.toSkew;
        to.skewY = -c.toSkew;
        to.tweenRotate = c.tweenRotate;
        diff.subtract(&from, &to, c.limit);
        EXPECT_NEAR(diff.skewX, c.skewX, 1e-5) << c.fromSkew << "->" << c.toSkew;
        EXPECT_NEAR(diff.skewY, c.skewY, 1e-5) << c.fromSkew << "->" << c.toSkew;
    }
}

TEST(ArmatureDatasTest, SubtractColourOnlyWhenAnyRecordHasColour)
{
    CCBaseData from, to, diff;
    to.a = 100;
    // Neither record has its colour flag set, so the differing alpha is ignored and the result's
    // channels are zero.
    diff.subtract(&from, &to, false);
    EXPECT_FALSE(diff.useColorInfo);
    EXPECT_EQ(diff.a, 0);
    // One flagged record is enough. Alpha is then 100 - 255 = -155, so a channel of a difference
    // may be negative; the untouched red channels cancel to 0.
    to.useColorInfo = true;
    diff.subtract(&from, &to, false);
    EXPECT_TRUE(diff.useColorInfo);
    EXPECT_EQ(diff.a, -155);
    EXPECT_EQ(diff.r, 0);
}

TEST(ArmatureDatasTest, FrameCopyOwnsItsEasingParamsAndKeepsItsNames)
{
    CCFrameData* source = new CCFrameData();
    source->easingParamCount = 3;
    source->easingParams = new float[3]{0.1f, 0.2f, 0.3f};
    source->duration = 7;
    source->eventName = "hit";
    source->frameIndex = 4;
    CCFrameData* copy = new CCFrameData();
    copy->frameIndex = 9;
    copy->eventName = "mine";
    copy->copy(source);
    // This drops the source's only reference, so a copy that merely shared the array pointer would
    // read freed memory below.
    source->release();  // the copy's parameters must survive
    ASSERT_EQ(copy->easingParamCount, 3);
    EXPECT_FLOAT_EQ(copy->easingParams[2], 0.3f);
    EXPECT_EQ(copy->duration, 7);
    EXPECT_EQ(copy->frameIndex, 9);
    EXPECT_EQ(copy->eventName, "mine");

    CCFrameData none;
    // Copying a frame without parameters must also clear the old array and its count together, or
    // the count would describe an array that is gone.
    copy->copy(&none);
    EXPECT_EQ(copy->easingParams, nullptr);
    EXPECT_EQ(copy->easingParamCount, 0);

    CCBaseData plain;
    plain.x = 5;
    copy->duration = 3;
    // A plain base record has no frame fields to give, so only the base part such as x changes and
    // duration stays 3.
    copy->copy(&plain);
    EXPECT_EQ(copy->x, 5);
    EXPECT_EQ(copy->duration, 3);
    copy->release();
}

TEST(ArmatureDatasTest, SpriteDisplayCopyKeepsSkinFromOtherKinds)
{
    CCSpriteDisplayData sprite;
    sprite.skinData.x = 4;
    CCArmatureDisplayData armature;
    armature.displayName = "nested";
    // The source has no skin, so the name and kind are taken and the skin is left alone. The kind
    // then reads as armature although the object is still a sprite record.
    sprite.copy(&armature);
    EXPECT_EQ(sprite.displayName, "nested");
    EXPECT_EQ(sprite.displayType, CS_DISPLAY_ARMATURE);
    EXPECT_EQ(sprite.skinData.x, 4);
    CCSpriteDisplayData other;
    other.skinData.x = 8;
    sprite.copy(&other);
    EXPECT_EQ(sprite.skinData.x, 8);
    // The embedded skin still has its initial single reference: copying moves values and not the
    // reference count.
    EXPECT_EQ(sprite.skinData.retainCount(), 1u);
}

TEST(ArmatureDatasTest, MovementsOfOneNameReplaceButAreListedTwice)
{
    CCAnimationData animation;
    CCMovementData* first = new CCMovementData();
    first->name = "run";
    CCMovementData* second = new CCMovementData();
    second->name = "run";
    animation.addMovement(first);
    animation.addMovement(second);
    // The animation holds its own references, so second stays valid for the comparison below after
    // the test lets go of it.
    first->release();
    second->release();
    EXPECT_EQ(animation.getMovement("run"), second);
    // Lookup by name finds the later movement, while the name list grows with each add, so its
    // length is not the number of distinct movements.
    EXPECT_EQ(animation.movementNames, (std::vector<std::string>{"run", "run"}));
}

TEST(ArmatureDatasTest, ColourKeepsTheLowEightBits)
{
    CCBaseData d;
    d.r = 300;
    // 300 is 256 + 44, so the narrowing to a byte leaves 44.
    EXPECT_EQ(d.getColor().r, 44);
    d.setColor(ccc4(1, 2, 3, 4));
    EXPECT_EQ(d.a, 4);
    // Setting a colour does not turn on the colour flag; a caller that wants subtract to use the
    // colour has to set it separately.
    EXPECT_FALSE(d.useColorInfo);
}

// Each bone's parent, settled for all the bones of an armature in one walk
// of each chain: a bone whose chain of parents does not end at a top bone
// (a parent not described, a loop, a bone its own parent) hangs from no
// parent, whatever the order the bones are listed in. Parent names are
// looked up once per bone, so a long chain costs its length, not its
// square (a walk from every bone to the top would look up n^2 / 2).
TEST(ArmatureDatasTest, BoneChainsSettleEachBoneOnce)
{
    typedef std::vector<std::pair<std::string, std::string>> Bones;  // name, parent
    Bones longChain, longChainChildFirst;
    const int n = 2000;
    for (int i = 0; i < n; ++i) {
        longChain.push_back({"b" + std::to_string(i), i ? "b" + std::to_string(i - 1) : ""});
        // Inserting at the front puts each child before its parent, so the first bone asked about
        // is the one farthest from the top.
        longChainChildFirst.insert(longChainChildFirst.begin(), longChain.back());
    }
    struct Case
    {
        const char* title;
        Bones bones;
        // The parent each bone ends with, "" for a top bone; empty: the bone's
        // own parent, in a long chain.
        std::vector<std::string> parents;
    } cases[] = {
        {"a tree", {{"hip", ""}, {"arm", "chest"}, {"chest", "hip"}, {"hand", "arm"}}, {"", "chest", "hip", "arm"}},
        {"a missing parent breaks the chain below it",
         {{"a", "ghost"}, {"b", "a"}, {"c", "b"}, {"top", ""}, {"d", "top"}},
         {"", "", "", "", "top"}},
        {"a loop and a bone hanging from it", {{"d", "a"}, {"a", "c"}, {"b", "a"}, {"c", "b"}}, {"", "", "", ""}},
        {"a bone its own parent, and its child", {{"s", "s"}, {"t", "s"}}, {"", ""}},
        {"a long chain", longChain, {}},
        {"a long chain listed from its end", longChainChildFirst, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        CCArmatureData armature;
        std::vector<CCBoneData*> records;
        for (const auto& bone : c.bones) {
            CCBoneData* record = new CCBoneData();
            record->name = bone.first;
            record->parentName = bone.second;
            armature.addBoneData(record);
            records.push_back(record);
            // The armature keeps the record alive from here on, so the bare pointers in records
            // are good for as long as armature is in scope.
            record->release();
        }
        CCBoneChains chains(&armature);
        for (size_t i = 0; i < records.size(); ++i) {
            CCBoneData* parent = chains.parentOf(records[i]);
            // The long chains leave parents empty because every link there is sound, so the
            // described parent name is the answer. Elsewhere "" stands for a null parent, whether
            // the bone is a top one or its chain is broken.
            const std::string expected = c.parents.empty() ? records[i]->parentName : c.parents[i];
            ASSERT_EQ(parent ? parent->name : "", expected) << records[i]->name;
            if (parent) {
                // Equal names are not enough: the result must be the very record the armature
                // holds.
                EXPECT_EQ(parent, armature.getBoneData(expected.c_str()));
            }
        }
        // Checked after all bones are asked, so the bound covers the whole armature: at most 2000
        // lookups for the long chains, against about two million if each bone walked to the top.
        EXPECT_LE(chains.lookups(), records.size());
    }
}
