/*
 * Checks the growable matrix stack on its own and then the global modelview, projection and
 * texture stacks built on it. The plain tests own a local stack, which they initialize and release
 * themselves. The fixture tests share global state: the three stacks and current_stack, which
 * selects the one that push, pop and multiply work on. These stacks are created together on first
 * use, so the fixture frees them around each test. Translations along x serve as markers, read
 * back from mat[12].
 */
#include <gtest/gtest.h>

#include <cstring>

#include "MatrixTestUtil.h"
#include "basalt/math/kmMath.h"

using namespace basalt;
using namespace mathtest;

namespace {

// Every test starts from stacks that do not exist yet, as a fresh process does.
class GLMatrixStack : public ::testing::Test
{
protected:
    // Leaves current_stack null, which the tests of first use and of misuse depend on.
    void SetUp() override { kmGLFreeAll(); }
    void TearDown() override { kmGLFreeAll(); }

    // Returns a copy of the top of the given stack without changing the current mode. The mode has
    // to be a known one: for others kmGLGetMatrix writes nothing and m would stay uninitialized.
    static kmMat4 top(kmGLEnum mode)
    {
        kmMat4 m;
        kmGLGetMatrix(mode, &m);
        return m;
    }
};

}  // namespace

TEST(MatrixStack, GrowsByFiftyAndKeepsItsContents)
{
    km_mat4_stack s;
    km_mat4_stack_initialize(&s);
    EXPECT_EQ(s.capacity, 30);
    EXPECT_EQ(s.item_count, 0);
    EXPECT_EQ(s.top, nullptr);

    // Slot i gets x = i, so a lost or misplaced entry shows after the growth. 29 entries stay
    // below the capacity of 30.
    for (int i = 0; i < 29; ++i) {
        kmMat4 t = translation(static_cast<float>(i), 0, 0);
        km_mat4_stack_push(&s, &t);
    }
    EXPECT_EQ(s.capacity, 30);

    // The push that makes the count reach the capacity grows the storage.
    kmMat4 t29 = translation(29, 0, 0);
    km_mat4_stack_push(&s, &t29);
    EXPECT_EQ(s.item_count, 30);
    EXPECT_EQ(s.capacity, 80);
    // Growth replaces the storage, so top has to be moved to the new block as well.
    EXPECT_EQ(s.top, &s.stack[29]);
    for (int i = 0; i < 30; ++i) {
        EXPECT_FLOAT_EQ(s.stack[i].mat[12], static_cast<float>(i)) << "slot " << i;
    }

    // Pushing a copy of the top across the next growth: the source lives in
    // the storage that is about to be replaced.
    while (s.item_count < 79) {
        km_mat4_stack_push(&s, s.top);
    }
    EXPECT_EQ(s.capacity, 80);
    // The 80th entry makes the count reach the capacity, so this push grows the storage from 80 to
    // 130.
    km_mat4_stack_push(&s, s.top);
    EXPECT_EQ(s.capacity, 130);
    EXPECT_FLOAT_EQ(s.top->mat[12], 29);

    km_mat4_stack_pop(&s);
    EXPECT_EQ(s.item_count, 79);
    EXPECT_EQ(s.top, &s.stack[78]);

    km_mat4_stack_release(&s);
    EXPECT_EQ(s.capacity, 0);
    EXPECT_EQ(s.item_count, 0);
    EXPECT_EQ(s.top, nullptr);
}

// A local stack has no base entry, so it can be popped down to nothing, and top then has to be
// null rather than point at a stale slot.
TEST(MatrixStack, PoppingToEmptyLeavesNoTopAndPoppingEmptyIsFatal)
{
    km_mat4_stack s;
    km_mat4_stack_initialize(&s);
    kmMat4 a = translation(1, 0, 0);
    kmMat4 b = translation(2, 0, 0);
    km_mat4_stack_push(&s, &a);
    km_mat4_stack_push(&s, &b);

    km_mat4_stack_pop(&s);
    ASSERT_NE(s.top, nullptr);
    EXPECT_FLOAT_EQ(s.top->mat[12], 1);
    km_mat4_stack_pop(&s);
    EXPECT_EQ(s.item_count, 0);
    EXPECT_EQ(s.top, nullptr);

    // EXPECT_DEATH runs its statement in a child process, so the stack here is still valid and has
    // to be released below.
    EXPECT_DEATH(km_mat4_stack_pop(&s), "Cannot pop an empty stack");
    km_mat4_stack_release(&s);
}

TEST_F(GLMatrixStack, StacksAppearOnFirstUseWithIdentityTops)
{
    EXPECT_EQ(current_stack, nullptr);

    kmMat4 m = translation(7, 8, 9);
    // Asking for one stack creates all three, but the current one becomes modelview, not the
    // projection stack asked for. The preset translation proves that the identity was really
    // written.
    kmGLGetMatrix(KM_GL_PROJECTION, &m);
    EXPECT_TRUE(matricesNear(m, identity()));

    EXPECT_EQ(current_stack, &modelview_matrix_stack);
    for (km_mat4_stack* s : {&modelview_matrix_stack, &projection_matrix_stack, &texture_matrix_stack}) {
        EXPECT_EQ(s->item_count, 1);
        EXPECT_EQ(s->capacity, 30);
    }

    // A push duplicates the top, so both entries are the identity.
    kmGLPushMatrix();
    EXPECT_EQ(modelview_matrix_stack.item_count, 2);
    EXPECT_TRUE(matricesNear(modelview_matrix_stack.stack[0], identity()));
    EXPECT_TRUE(matricesNear(modelview_matrix_stack.stack[1], identity()));
}

TEST_F(GLMatrixStack, NestedPushesGrowTheStorageAtThirty)
{
    for (int pushes = 1; pushes <= 30; ++pushes) {
        kmGLPushMatrix();
        kmGLTranslatef(1, 0, 0);
        // The initial identity counts: 29 pushes make 30 entries.
        EXPECT_EQ(modelview_matrix_stack.capacity, pushes < 29 ? 30 : 80) << "after push " << pushes;
    }
    EXPECT_EQ(modelview_matrix_stack.item_count, 31);
    EXPECT_FLOAT_EQ(top(KM_GL_MODELVIEW).mat[12], 30);

    // Each translation touched only the entry just pushed, so entry k holds x = k and every pop
    // uncovers a value one lower, down to the base identity.
    for (int pops = 1; pops <= 30; ++pops) {
        kmGLPopMatrix();
        EXPECT_FLOAT_EQ(top(KM_GL_MODELVIEW).mat[12], static_cast<float>(30 - pops));
    }
    EXPECT_EQ(modelview_matrix_stack.item_count, 1);
}

TEST_F(GLMatrixStack, EachModeWorksOnItsOwnStack)
{
    const kmGLEnum modes[] = {KM_GL_MODELVIEW, KM_GL_PROJECTION, KM_GL_TEXTURE};
    for (kmGLEnum mode : modes) {
        SCOPED_TRACE(mode);
        // Starts each mode from missing stacks, so kmGLMatrixMode has to create them itself.
        kmGLFreeAll();

        kmGLMatrixMode(mode);
        kmMat4 s = scale(2, 2, 2);
        kmGLMultMatrix(&s);
        kmGLPushMatrix();
        // Changes only the pushed copy; the scale below it has to reappear after the pop.
        kmGLTranslatef(1, 2, 3);
        // top = scale x translation: the translation is scaled.
        EXPECT_TRUE(matricesNear(top(mode), rows({2, 0, 0, 2, 0, 2, 0, 4, 0, 0, 2, 6, 0, 0, 0, 1})));
        kmGLPopMatrix();
        EXPECT_TRUE(matricesNear(top(mode), scale(2, 2, 2)));

        for (kmGLEnum other : modes) {
            if (other != mode) {
                EXPECT_TRUE(matricesNear(top(other), identity())) << "stack " << other << " changed";
            }
        }

        kmGLLoadIdentity();
        EXPECT_TRUE(matricesNear(top(mode), identity()));
    }
}

TEST_F(GLMatrixStack, MultiplyAppliesTheNewMatrixOnTheRight)
{
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmMat4 t = translation(1, 0, 0);
    kmMat4 r = rotateZ90();
    kmGLMultMatrix(&t);
    kmGLMultMatrix(&r);
    kmMat4 expected;
    kmMat4Multiply(&expected, &t, &r);
    EXPECT_TRUE(matricesNear(top(KM_GL_MODELVIEW), expected));
    // The product above uses the same multiply routine, so this written-out matrix catches an
    // error common to both. It takes (1, 0, 0) to (0, 1, 0) by the rotation, then to (1, 1, 0) by
    // the translation.
    EXPECT_TRUE(matricesNear(top(KM_GL_MODELVIEW), rows({0, -1, 0, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})));
}

TEST_F(GLMatrixStack, UnknownModeLeavesTheOutputAlone)
{
    kmMat4 m = translation(7, 8, 9);
    // Reading with an unknown mode is silently ignored, whereas selecting one with kmGLMatrixMode
    // stops the process.
    kmGLGetMatrix(0x1703, &m);
    EXPECT_TRUE(matricesNear(m, translation(7, 8, 9)));
}

TEST_F(GLMatrixStack, FreeAllStartsAfresh)
{
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLTranslatef(5, 5, 5);
    kmGLPushMatrix();
    kmGLPushMatrix();

    kmGLFreeAll();
    EXPECT_EQ(current_stack, nullptr);
    EXPECT_EQ(projection_matrix_stack.item_count, 0);

    // The first use after freeing rebuilds the stacks and selects modelview again; the projection
    // mode chosen earlier is forgotten.
    kmGLLoadIdentity();
    EXPECT_EQ(current_stack, &modelview_matrix_stack);
    for (km_mat4_stack* s : {&modelview_matrix_stack, &projection_matrix_stack, &texture_matrix_stack}) {
        EXPECT_EQ(s->item_count, 1);
    }
    EXPECT_TRUE(matricesNear(top(KM_GL_PROJECTION), identity()));
}

TEST_F(GLMatrixStack, MisuseStopsTheProcess)
{
    // These checks need the stacks to be missing: pop and translate do not create them, unlike
    // push, load identity and get. With a base entry in place, the first two calls would succeed.
    EXPECT_DEATH(kmGLPopMatrix(), "Cannot Pop empty matrix stack");
    EXPECT_DEATH(kmGLTranslatef(1, 0, 0), "Matrix stack is empty");
    EXPECT_DEATH(kmGLMatrixMode(0x1234), "Invalid matrix mode specified");

    // Creates the stacks with one base entry each. The pops below happen in child processes, so
    // both blocks start from that single entry.
    kmGLLoadIdentity();
    // The base entry popped, then one more pop than pushes.
    EXPECT_DEATH(
        {
            kmGLPopMatrix();
            kmGLPopMatrix();
        },
        "Cannot pop an empty stack");
    // Once the base entry is popped the stack exists but is empty, and kmGLLoadIdentity stops the
    // process instead of making a new entry.
    EXPECT_DEATH(
        {
            kmGLPopMatrix();
            kmGLLoadIdentity();
        },
        "Matrix stack is empty");
}
