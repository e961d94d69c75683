// Text input: the IME dispatcher's attach and detach rules and notices, the
// editable label's insert, delete and masking by whole UTF-8 characters,
// and SDL key and text events reaching it through the Linux view.

#include <GLES2/gl2.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/director/CCDirector.h"
#include "basalt/view/CCEGLView.h"
#include "basalt/text_input/CCIMEDispatcher.h"
#include "basalt/labels/CCTextFieldTTF.h"
#include "support/GLTestSetup.h"
#include "support/HeadlessGL.h"
#include "support/SyntheticKeyboard.h"

using namespace basalt;
using basalt::test::HeadlessGL;

namespace {

// Records what the dispatcher tells it; each answer can be set.
struct Probe : public CCIMEDelegate
{
    // The probe borrows the log and does not own it, so the vector must outlive the probe. Several
    // probes can share one log, which then shows the order of notices across all of them.
    Probe(std::vector<std::string>* into, const std::string& probeName)
        : log(into)
        , name(probeName)
    {
    }
    bool canAttachWithIME() override { return canAttach; }
    bool canDetachWithIME() override { return canDetach; }
    void didAttachWithIME() override { log->push_back(name + " attached"); }
    void didDetachWithIME() override { log->push_back(name + " detached"); }
    // The string is built from pointer and length, so the text needs no terminating zero.
    void insertText(const char* text, int len) override { log->push_back(name + " text " + std::string(text, len)); }
    void deleteBackward() override { log->push_back(name + " back"); }
    void keyboardWillShow(CCIMEKeyboardNotificationInfo&) override { log->push_back(name + " will show"); }
    void keyboardDidHide(CCIMEKeyboardNotificationInfo&) override { log->push_back(name + " did hide"); }
    std::vector<std::string>* log;
    std::string name;
    bool canAttach = true;
    bool canDetach = true;
};

// One log serves both probes, so each comparison checks the order across delegates as well as the
// set of notices. The log is cleared after each step, and an empty log later proves that a step
// told nobody anything.
TEST(IMEDispatcher, AttachingMovesTheKeyboardFromOneDelegateToTheNext)
{
    std::vector<std::string> log;
    CCIMEDispatcher* d = CCIMEDispatcher::sharedDispatcher();
    {
        Probe a(&log, "A"), b(&log, "B");
        EXPECT_TRUE(a.attachWithIME());
        EXPECT_TRUE(b.attachWithIME());
        // The old delegate hears that it is detached before the new one hears that it is attached,
        // so at no point do two believe they hold the keyboard.
        EXPECT_EQ(log, (std::vector<std::string>{"A attached", "A detached", "B attached"}));
        log.clear();

        // Text and backspaces reach only the attached one.
        d->dispatchInsertText("xy", 2);
        // A zero length and a null pointer are both dropped before any delegate is called: the log
        // below holds the text "xy" and the backspace, nothing else.
        d->dispatchInsertText("z", 0);
        d->dispatchInsertText(nullptr, 3);
        d->dispatchDeleteBackward();
        EXPECT_EQ(log, (std::vector<std::string>{"B text xy", "B back"}));
        log.clear();

        // A refusal on either side keeps the attachment where it is.
        b.canDetach = false;
        // A itself would accept here; the attach fails because B, which holds the keyboard, will
        // not let go.
        EXPECT_FALSE(a.attachWithIME());
        EXPECT_FALSE(b.detachWithIME());
        b.canDetach = true;
        a.canAttach = false;
        EXPECT_FALSE(a.attachWithIME());
        EXPECT_EQ(d->getAttachedDelegate(), &b);
        // A is not the attached delegate, so its detach reports false and logs nothing.
        EXPECT_FALSE(a.detachWithIME());
        EXPECT_TRUE(log.empty());

        // Keyboard notices reach everyone, newest first.
        CCIMEKeyboardNotificationInfo info{};
        // A is neither attached nor willing to attach at this point and still gets the notices. B
        // was constructed after A, so it comes first.
        d->dispatchKeyboardWillShow(info);
        d->dispatchKeyboardDidHide(info);
        EXPECT_EQ(log, (std::vector<std::string>{"B will show", "A will show", "B did hide", "A did hide"}));
        log.clear();
    }
    // Destroying the attached delegate clears the attachment silently.
    EXPECT_EQ(d->getAttachedDelegate(), nullptr);
    // Leaving the block destroyed B, then A. The log was declared outside the block, so it can
    // still be read, and it holds no "B detached".
    EXPECT_TRUE(log.empty());
    // With nobody attached the text has no receiver; the call must simply return.
    d->dispatchInsertText("late", 4);
    EXPECT_FALSE(d->attachDelegateWithIME(nullptr));
}

// A director with the harness window as its view, and text fields in a
// system font.
class TextFieldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The GL context has to be current before the projection is set and before the field makes
        // its label.
        HeadlessGL& gl = HeadlessGL::instance();
        gl.makeCurrent();
        basalt::test::prepare2DProjection();
        director = CCDirector::sharedDirector();
        view = CCEGLView::sharedOpenGLView();
        // The director is shared by the tests and keeps its view, so the window is adopted once,
        // by the first test that finds none set.
        if (!director->getOpenGLView()) {
            ASSERT_TRUE(view->adoptWindow(static_cast<SDL_Window*>(gl.window()), gl.context()));
            director->setOpenGLView(view);
        }
        // Autoreleased objects made during a test land in this pool and go when TearDown pops it.
        CCPoolManager::sharedPoolManager()->push();
        field = new CCTextFieldTTF();
        ASSERT_TRUE(field->initWithString("", "DejaVu Sans", 24));
        field->setPlaceHolder("type here");
        // Events left in the queue by the window or an earlier test would otherwise be handled by
        // this test's first pump.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override
    {
        // The field is detached while it still exists, then released to balance the new in SetUp.
        // The pool is popped last, after everything that may still put objects into it.
        field->detachWithIME();
        field->release();
        view->setIMEKeyboardState(false);
        CCPoolManager::sharedPoolManager()->pop();
    }
    // The qualified call reads the base label's string, which is what gets drawn: the placeholder
    // or the bullets. The field's own getString() gives the entered text, so an empty field has ""
    // there and "type here" here.
    std::string shown() { return field->CCLabelTTF::getString(); }

    void pushText(const std::string& text) { test::pushText(view, text); }
    void pushKey(SDL_Keycode key) { test::pushKey(view, key); }
    void pump() { test::pumpEvents(view); }

    CCDirector* director = nullptr;
    CCEGLView* view = nullptr;
    CCTextFieldTTF* field = nullptr;
};

// From "ab\ncd" the "ab" is kept, the newline closes the keyboard and detaches the field, and "cd"
// is lost. The field must be attached again for the second half, where a lone newline ends editing
// and adds nothing.
TEST_F(TextFieldTest, NewlineEndsEditingAndDropsWhatFollows)
{
    ASSERT_TRUE(field->attachWithIME());
    EXPECT_TRUE(view->isIMEKeyboardOpen());
    field->insertText("ab\ncd", 5);
    EXPECT_STREQ(field->getString(), "ab");
    EXPECT_FALSE(view->isIMEKeyboardOpen());
    EXPECT_EQ(CCIMEDispatcher::sharedDispatcher()->getAttachedDelegate(), nullptr);

    ASSERT_TRUE(field->attachWithIME());
    field->insertText("\n", 1);
    EXPECT_STREQ(field->getString(), "ab");
    EXPECT_EQ(CCIMEDispatcher::sharedDispatcher()->getAttachedDelegate(), nullptr);
}

// The text is six bytes long (1 + 2 + 3) but counts as three characters, and each delete takes a
// whole one: three bytes, then two, then one. A delete on the empty field changes nothing.
TEST_F(TextFieldTest, DeleteRemovesWholeCharactersAndShowsThePlaceholderWhenEmpty)
{
    EXPECT_EQ(shown(), "type here");
    field->setString("a\xc3\xa9\xe2\x82\xac");  // a, e acute, euro sign
    EXPECT_EQ(field->getCharCount(), 3);
    field->deleteBackward();
    EXPECT_STREQ(field->getString(), "a\xc3\xa9");
    field->deleteBackward();
    EXPECT_STREQ(field->getString(), "a");
    EXPECT_EQ(field->getCharCount(), 1);
    field->deleteBackward();
    EXPECT_STREQ(field->getString(), "");
    EXPECT_EQ(field->getCharCount(), 0);
    EXPECT_EQ(shown(), "type here");
    field->deleteBackward();
    EXPECT_STREQ(field->getString(), "");
}

// The one character takes two bytes, so two bullets are shown, each a three-byte sequence itself,
// while the character count stays 1. Masking changes what is drawn and not the entered text, which
// is why switching it off brings the character back.
TEST_F(TextFieldTest, SecureEntryShowsOneBulletPerByte)
{
    field->setString("\xc3\xa9");
    field->setSecureTextEntry(true);
    EXPECT_EQ(shown(), "\xe2\x80\xa2\xe2\x80\xa2");
    EXPECT_EQ(field->getCharCount(), 1);
    field->setSecureTextEntry(false);
    EXPECT_EQ(shown(), "\xc3\xa9");
}

// Returning true refuses the step. Here the insert of exactly "no" is refused, and so is every
// delete, after its bytes are recorded.
struct Vetoes : public CCTextFieldDelegate
{
    bool onTextFieldInsertText(CCTextFieldTTF*, const char* text, int len) override
    {
        inserts.push_back(std::string(text, len));
        return std::string(text, len) == "no";
    }
    bool onTextFieldDeleteBackward(CCTextFieldTTF*, const char* text, int len) override
    {
        deletes.push_back(std::string(text, len));
        return true;
    }
    std::vector<std::string> inserts, deletes;
};

TEST_F(TextFieldTest, TheDelegateSeesAndMayRefuseEachStep)
{
    Vetoes vetoes;
    field->setDelegate(&vetoes);
    field->insertText("ok", 2);
    field->insertText("no", 2);
    field->insertText("\xc3\xa9", 2);
    EXPECT_STREQ(field->getString(), "ok\xc3\xa9");
    // The delegate is offered both bytes of the last character at once, and its refusal leaves the
    // text whole.
    field->deleteBackward();
    EXPECT_STREQ(field->getString(), "ok\xc3\xa9");
    EXPECT_EQ(vetoes.deletes, (std::vector<std::string>{"\xc3\xa9"}));
    // The delegate lives on this test's stack and is gone before TearDown detaches and releases
    // the field, so the field must forget it first.
    field->setDelegate(nullptr);
}

// The first pump after attaching handles all the queued events in order: five characters typed,
// two deleted, leaving three, then the euro sign and "!". The two stray bytes after "!" do not
// reach the field.
TEST_F(TextFieldTest, SDLTextAndKeyEventsReachTheAttachedField)
{
    // Not attached: typing goes nowhere.
    pushText("lost");
    pump();
    EXPECT_STREQ(field->getString(), "");

    ASSERT_TRUE(field->attachWithIME());
    EXPECT_TRUE(SDL_IsTextInputActive());
    pushText("h\xc3\xa9");
    pushText("llo");
    pushKey(SDLK_BACKSPACE);
    pushKey(SDLK_BACKSPACE);
    pushText("\xe2\x82\xac");
    // A character whose last byte has not arrived is not passed on.
    pushText("!\xe2\x82");
    pump();
    EXPECT_STREQ(field->getString(), "h\xc3\xa9l\xe2\x82\xac!");

    // Return ends the editing and closes the keyboard.
    pushKey(SDLK_RETURN);
    pump();
    EXPECT_EQ(CCIMEDispatcher::sharedDispatcher()->getAttachedDelegate(), nullptr);
    EXPECT_FALSE(view->isIMEKeyboardOpen());
    EXPECT_FALSE(SDL_IsTextInputActive());
    // Return detached the field, so this text finds no receiver and the string stays as it was.
    pushText("after");
    pump();
    EXPECT_STREQ(field->getString(), "h\xc3\xa9l\xe2\x82\xac!");
}

// The label is set to red while the empty field shows its placeholder. Were the label's colour
// used, red would differ from green and blue; edge pixels blended with the black background scale
// all three channels alike and still pass as grey.
TEST_F(TextFieldTest, ThePlaceholderDrawsInItsOwnColourAndTheLabelColourStays)
{
    field->setColor(ccc3(255, 0, 0));
    field->setAnchorPoint(CCPointZero);
    field->setPosition(CCPoint(10, 10));
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    field->visit();
    std::vector<uint8_t> px = HeadlessGL::instance().readAll();
    int brightest = 0;
    bool grey = true;
    // Four bytes per pixel. The bytes are promoted to int before the subtraction, so a negative
    // difference does not wrap.
    for (size_t i = 0; i < px.size(); i += 4) {
        brightest = std::max<int>(brightest, px[i]);
        if (std::abs(px[i] - px[i + 1]) > 2 || std::abs(px[i] - px[i + 2]) > 2) grey = false;
    }
    EXPECT_TRUE(grey);
    // The brightest pixel is one the glyphs cover fully, so it shows the placeholder's own mid
    // grey.
    EXPECT_NEAR(brightest, 127, 2);
    EXPECT_TRUE(ccc3BEqual(field->getColor(), ccc3(255, 0, 0)));
}

}  // namespace
