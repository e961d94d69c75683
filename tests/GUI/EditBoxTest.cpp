// The edit box over an SDL text-input session: opening and closing it starts
// and stops text input, typed text pumped through the view reaches the box
// and its delegate in order, the length limit, the password mask, and return
// ending the edit.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basalt/text_input/CCIMEDispatcher.h"
#include "extensions/GUI/CCEditBox.h"
#include "GUITouchFixture.h"
#include "support/SyntheticKeyboard.h"

using namespace basalt;
using namespace basalt::extension;
using namespace basalt::test;

namespace {

// Drives an edit box with synthetic SDL text and key events and checks its text, its label and the
// calls its delegate gets. EditLog writes each delegate call into one list of strings, so a test
// can compare the calls and their order at once. Pushed events only wait in the queue; the box
// sees them when pump() runs, so a test opens the keyboard, pushes, pumps and then checks. Closing
// the keyboard, losing it to another field and leaving the scene all have to end the session and
// report it.
struct EditLog : public CCEditBoxDelegate
{
    void editBoxEditingDidBegin(CCEditBox*) override { events.push_back("begin"); }
    void editBoxEditingDidEnd(CCEditBox*) override { events.push_back("end"); }
    void editBoxTextChanged(CCEditBox*, const std::string& text) override { events.push_back("changed " + text); }
    void editBoxReturn(CCEditBox*) override { events.push_back("return"); }
    std::vector<std::string> events;
};

// Lets an expected list be written in place. The parentheses around it in the checks are needed,
// because the macro would otherwise split its arguments at the commas inside the braces.
typedef std::vector<std::string> Events;

class EditBoxTest : public TouchGroupTest
{
protected:
    void SetUp() override
    {
        TouchGroupTest::SetUp();
        box = CCEditBox::create(CCSize(300, 60));
        ASSERT_NE(box, nullptr);
        box->setPosition(ccp(320, 480));
        box->setDelegate(&log);
        root->addChild(box);
        // Drops events queued before the test, so pump() delivers just what the test pushes.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override
    {
        // Ends an edit the test left open while the view is still up, before the base teardown.
        box->closeKeyboard();
        TouchGroupTest::TearDown();
    }
    // These wrappers fill in the fixture's view. The test:: prefix is needed because the member's
    // name hides the function of the same name.
    void pushText(const std::string& text) { test::pushText(view, text); }
    void pushKey(SDL_Keycode key) { test::pushKey(view, key); }
    void pump() { test::pumpEvents(view); }
    // The label's string, which differs from getText() when the password mask is on.
    std::string shown() { return box->getImpl()->getLabel()->getString(); }

    EditLog log;
    CCEditBox* box = nullptr;
};

TEST_F(EditBoxTest, OpeningAndClosingStartsAndStopsTextInput)
{
    EXPECT_FALSE(view->isIMEKeyboardOpen());
    box->openKeyboard();
    EXPECT_TRUE(box->isEditing());
    EXPECT_TRUE(view->isIMEKeyboardOpen());
    EXPECT_TRUE(SDL_IsTextInputActive());
    // The dispatcher holds the box's implementation object, not the box.
    EXPECT_EQ(CCIMEDispatcher::sharedDispatcher()->getAttachedDelegate(), box->getImpl());

    // Text typed while closed is not taken.
    box->closeKeyboard();
    EXPECT_FALSE(box->isEditing());
    EXPECT_FALSE(view->isIMEKeyboardOpen());
    EXPECT_FALSE(SDL_IsTextInputActive());
    EXPECT_EQ(CCIMEDispatcher::sharedDispatcher()->getAttachedDelegate(), nullptr);
    pushText("x");
    pump();
    EXPECT_STREQ(box->getText(), "");
    EXPECT_EQ(log.events, (Events{"begin", "end", "return"}));
}

TEST_F(EditBoxTest, TypedTextReachesTheBoxAndDelegateInOrder)
{
    box->openKeyboard();
    pushText("ab");
    // One character in two bytes. The backspace after it must remove both, taking the text back to
    // "ab" without leaving half a character.
    pushText("\xC3\xA9");
    pushKey(SDLK_BACKSPACE);
    pushText("c");
    pump();
    EXPECT_STREQ(box->getText(), "abc");
    EXPECT_EQ(shown(), "abc");
    EXPECT_EQ(log.events, (Events{"begin", "changed ab", "changed ab\xC3\xA9", "changed ab", "changed abc"}));
}

TEST_F(EditBoxTest, ReturnEndsEditingThenEndAndReturnAreReported)
{
    box->openKeyboard();
    pushText("hi");
    pushKey(SDLK_RETURN);
    // Queued behind the return key and delivered by the same pump, so it arrives after the edit
    // has ended and must be dropped.
    pushText("lost");
    pump();
    EXPECT_FALSE(box->isEditing());
    EXPECT_FALSE(SDL_IsTextInputActive());
    EXPECT_STREQ(box->getText(), "hi");
    EXPECT_EQ(log.events, (Events{"begin", "changed hi", "end", "return"}));

    // Opening again resumes on the kept text.
    box->openKeyboard();
    pushText("!");
    pump();
    EXPECT_STREQ(box->getText(), "hi!");
}

TEST_F(EditBoxTest, AnotherFieldTakingTheKeyboardEndsTheEdit)
{
    CCEditBox* other = CCEditBox::create(CCSize(100, 40));
    box->openKeyboard();
    // The first box has to give up the keyboard without stopping the text input that the second
    // one now uses. The other box has no delegate, so the log holds the first box's calls alone.
    other->openKeyboard();
    EXPECT_FALSE(box->isEditing());
    EXPECT_TRUE(other->isEditing());
    EXPECT_TRUE(SDL_IsTextInputActive());
    EXPECT_EQ(log.events, (Events{"begin", "end", "return"}));
    pushText("z");
    pump();
    EXPECT_STREQ(box->getText(), "");
    EXPECT_STREQ(other->getText(), "z");
    // The teardown closes just the fixture's box, so this one is closed here.
    other->closeKeyboard();
}

TEST_F(EditBoxTest, MaxLengthCountsUtf16UnitsAndTakesWholeInsertions)
{
    struct Case
    {
        int max;
        const char* start;
        const char* typed;
        const char* after;
    };
    // The four-byte character takes two UTF-16 units: 2 + 2 = 4 exceeds a limit of 3 but fits a
    // limit of 4. A limit of 0 refuses all text, while -1 means no limit.
    const Case cases[] = {
        {10, "12345678", "ab", "12345678ab"},  // up to the limit
        {10, "123456789", "ab", "123456789"},  // one over: refused whole
        {3, "ab", "\xF0\x9F\x98\x80", "ab"},   // a two-unit character does not fit
        {4, "ab", "\xF0\x9F\x98\x80", "ab\xF0\x9F\x98\x80"},
        {-1, "", "0123456789abcdefghij", "0123456789abcdefghij"},  // no limit
        {0, "", "a", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.max) + " " + c.typed);
        box->setMaxLength(c.max);
        box->setText(c.start);
        box->openKeyboard();
        pushText(c.typed);
        pump();
        EXPECT_STREQ(box->getText(), c.after);
        // The same box serves all rows, so each one ends its edit before the next sets a new limit
        // and text.
        box->closeKeyboard();
    }
}

TEST_F(EditBoxTest, PasswordShowsOneBulletPerCharacter)
{
    box->setInputFlag(kEditBoxInputFlagPassword);
    box->openKeyboard();
    pushText("p\xC3\xA9w");
    pump();
    EXPECT_STREQ(box->getText(), "p\xC3\xA9w");
    // Four bytes but three characters, so three bullets of three bytes each.
    EXPECT_EQ(shown(), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
    // The delegate hears the real text.
    EXPECT_EQ(log.events.back(), "changed p\xC3\xA9w");

    // Changing the flag must redraw the label from the real text at once, with no further typing.
    box->setInputFlag(kEditBoxInputFlagSensitive);
    EXPECT_EQ(shown(), "p\xC3\xA9w");
}

TEST_F(EditBoxTest, LeavingTheSceneOrDyingWhileEditingGivesTheKeyboardBack)
{
    box->openKeyboard();
    // Keeps the box alive while its parent lets go of it.
    box->retain();
    box->removeFromParent();
    EXPECT_FALSE(SDL_IsTextInputActive());
    EXPECT_EQ(log.events, (Events{"begin", "end", "return"}));

    box->release();
    log.events.clear();

    // Made with new, so the test holds the reference and the release below destroys the box in the
    // middle of its edit.
    CCEditBox* lone = new CCEditBox();
    ASSERT_TRUE(lone->initWithSize(CCSize(100, 40)));
    lone->setDelegate(&log);
    lone->openKeyboard();
    EXPECT_TRUE(SDL_IsTextInputActive());
    lone->release();
    EXPECT_FALSE(view->isIMEKeyboardOpen());
    EXPECT_EQ(CCIMEDispatcher::sharedDispatcher()->getAttachedDelegate(), nullptr);
    // A box destroyed while editing gives the keyboard back without calling its delegate, unlike
    // one removed from the scene, which reports "end" and "return".
    EXPECT_EQ(log.events, (Events{"begin"}));
}

}  // namespace
