// The text field fed through the IME dispatcher: the length limit (whole
// UTF-8 characters only), the password mask, the placeholder, and the
// insert and delete events reported on the next frame.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "basalt/text_input/CCIMEDispatcher.h"
#include "extensions/GUI/TextField.h"
#include "GUITouchFixture.h"

using namespace basalt;
using namespace basalt::ui;
using namespace basalt::test;

namespace {

// Feeds a text field through the shared IME dispatcher and checks three things: the stored value,
// the string its label draws, and the events a listener collected. The fixture puts one field in
// the touch group, attaches it to the IME, draws a frame and empties the event list before a test
// body runs. Value and drawn text change as soon as input arrives, while events wait for the next
// tick. Tests therefore tick before clearing the list and tick again before comparing it.
class FieldEvents : public CCObject
{
public:
    void onEvent(CCObject*, TextFieldEventType type) { events.push_back(type); }
    std::vector<int> events;
};

class TextFieldTest : public TouchGroupTest
{
protected:
    void SetUp() override
    {
        TouchGroupTest::SetUp();
        // The fixture holds the reference from new until TearDown releases it.
        events = new FieldEvents();
        field = TextField::create();
        field->setPosition(ccp(320, 480));
        field->addEventListenerTextField(events, textfieldeventselector(FieldEvents::onEvent));
        group->addWidget(field);
        tick();
        // A failed assertion here keeps the test body from running, since a detached field would
        // make the typing checks meaningless.
        ASSERT_TRUE(field->getTextFieldRenderer()->attachWithIME());
        // Drawn once, with the IME attached, as the field shows on screen.
        frame();
        // Drops what the attachment itself reported, so a test sees just the events it causes.
        events->events.clear();
    }
    void TearDown() override
    {
        field->getTextFieldRenderer()->detachWithIME();
        events->release();
        TouchGroupTest::TearDown();
    }
    static void type(const char* text)
    {
        // The length is in bytes, not characters: a two-byte letter is passed as 2.
        CCIMEDispatcher::sharedDispatcher()->dispatchInsertText(text, (int)std::strlen(text));
    }
    static void backspace() { CCIMEDispatcher::sharedDispatcher()->dispatchDeleteBackward(); }
    std::string value() { return field->getStringValue(); }
    // The qualified name bypasses virtual dispatch and reads the label's own string, which may be
    // the mask or the placeholder instead of the value.
    std::string shown() { return field->getTextFieldRenderer()->CCLabelTTF::getString(); }
    FieldEvents* events = nullptr;
    TextField* field = nullptr;
};

TEST_F(TextFieldTest, LengthLimitKeepsWholeCharacters)
{
    const std::string e = "\xC3\xA9";             // two bytes
    const std::string ka = "\xE3\x81\x8B";        // three bytes
    const std::string face = "\xF0\x9F\x98\x80";  // four bytes
    struct Case
    {
        const char* what;
        // Counts characters, not bytes. In the mixed case the limit of 4 keeps 1 + 2 + 3 + 4 = 10
        // bytes, and the "b" is dropped as the fifth character.
        int limit;
        std::string start;
        std::string typed;
        std::string result;
    };
    const std::vector<Case> cases = {
        {"ascii cut", 5, "abc", "defg", "abcde"},
        {"three-byte characters", 2, "", ka + ka + ka, ka + ka},
        {"two-byte characters", 3, "a", e + e + e, "a" + e + e},
        {"four-byte characters", 2, "", face + face + face, face + face},
        {"mixed", 4, "", "a" + e + ka + face + "b", "a" + e + ka + face},
    };
    field->setMaxLengthEnabled(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        field->setMaxLength(c.limit);
        field->setText(c.start);
        // Lets anything setText queued come out before the list is cleared.
        tick();
        events->events.clear();
        type(c.typed.c_str());
        EXPECT_EQ(value(), c.result);
        EXPECT_TRUE(events->events.empty()) << "reported on the next frame";
        tick();
        // One insert is one event, however many characters were typed and even when some were cut
        // off.
        EXPECT_EQ(events->events, (std::vector<int>{TEXTFIELD_EVENT_INSERT_TEXT}));
    }
}

TEST_F(TextFieldTest, FullFieldReportsNoInsert)
{
    field->setMaxLengthEnabled(true);
    field->setMaxLength(3);
    field->setText("abc");
    tick();
    events->events.clear();
    type("d");
    tick();
    EXPECT_EQ(value(), "abc");
    EXPECT_TRUE(events->events.empty());
    backspace();
    tick();
    EXPECT_EQ(value(), "ab");
    EXPECT_EQ(events->events, (std::vector<int>{TEXTFIELD_EVENT_DELETE_BACKWARD}));
}

TEST_F(TextFieldTest, PasswordMaskAndPlaceholder)
{
    field->setPlaceHolder("name");
    EXPECT_EQ(shown(), "name") << "the placeholder shows while empty";
    field->setPasswordEnabled(true);
    field->setPasswordStyleText("#");
    field->setText("secret");
    EXPECT_EQ(value(), "secret");
    EXPECT_EQ(shown(), "######");
    type("\xC3\xA9");
    EXPECT_EQ(shown(), "#######") << "one mask character per character";
    backspace();
    EXPECT_EQ(shown(), "######");
    // A blank, two characters, an empty string and a control character are each refused, and the
    // earlier "#" stays in force.
    for (const char* bad : {" ", "ab", "", "\x7f"}) {
        field->getTextFieldRenderer()->setPasswordStyleText(bad);
        EXPECT_STREQ(field->getTextFieldRenderer()->getPasswordStyleText(), "#") << "refused: '" << bad << "'";
    }
    field->setPasswordEnabled(false);
    EXPECT_EQ(shown(), "secret");
    field->setText("");
    EXPECT_EQ(shown(), "name");
}

TEST_F(TextFieldTest, TouchAttachesAndReturnDetaches)
{
    // Undoes the attachment made in SetUp, so that the touch is what attaches the field.
    field->getTextFieldRenderer()->detachWithIME();
    tick();
    events->events.clear();
    field->setPlaceHolder("touch me");
    CCSize size = field->getSize();
    run({{'b', ccp(320, 480)}, {'e', ccp(320, 480)}});
    tick();
    EXPECT_EQ(events->events, (std::vector<int>{TEXTFIELD_EVENT_ATTACH_WITH_IME}));
    events->events.clear();
    // A newline ends the input: it reports a detach and no insert.
    type("\n");
    tick();
    EXPECT_EQ(events->events, (std::vector<int>{TEXTFIELD_EVENT_DETACH_WITH_IME}));

    field->setTouchAreaEnabled(true);
    field->setTouchSize(CCSizeMake(100, 40));
    // The area is 100 wide and centred on x = 320, so it spans 270 to 370: 365 is inside and 375
    // is outside.
    EXPECT_TRUE(field->hitTest(ccp(320 + 45, 480)));
    EXPECT_FALSE(field->hitTest(ccp(320 + 55, 480)));
    (void)size;
}

}  // namespace
