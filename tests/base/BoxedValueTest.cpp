// Boxed values: the text object's parsing, formatting, equality and copies,
// and the scalar boxes.

#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/base/CCBool.h"
#include "basalt/base/CCDouble.h"
#include "basalt/base/CCFloat.h"
#include "basalt/base/CCInteger.h"
#include "basalt/base/CCString.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

using namespace basalt;

// Checks the boxed value classes against tables of inputs and expected results: how CCString
// parses, formats, compares, copies and loads text, and how the scalar boxes hold a value. Tests
// that use the create functions push an autorelease pool first and pop it at the end, and the
// objects made in between belong to that pool. Other objects live on the stack or are released by
// hand. A recurring distinction is between the full bytes of a string and its C text, which ends
// at the first zero byte.
TEST(String, NumericAndBooleanParsing)
{
    struct Case
    {
        const char* text;
        int i;
        float f;
        double d;
        bool b;
    };
    // The text is false when it is empty, exactly 0 or exactly false; other case, a trailing space
    // or 0.0 makes it true. The integer is decimal and stops at the first character that does not
    // fit, so -2.5e2 gives -2 while the floating forms give -250. For 0x1A the integer stops at
    // the x with 0, but the floating forms read hexadecimal and give 26. Integers out of range are
    // clamped to INT_MAX or INT_MIN.
    const Case cases[] = {
        {"", 0, 0.0f, 0.0, false},
        {"0", 0, 0.0f, 0.0, false},
        {"false", 0, 0.0f, 0.0, false},
        {"False", 0, 0.0f, 0.0, true},
        {"FALSE", 0, 0.0f, 0.0, true},
        {"false ", 0, 0.0f, 0.0, true},
        {"00", 0, 0.0f, 0.0, true},
        {"0.0", 0, 0.0f, 0.0, true},
        {"1", 1, 1.0f, 1.0, true},
        {"true", 0, 0.0f, 0.0, true},
        {"12abc", 12, 12.0f, 12.0, true},
        {"  -7", -7, -7.0f, -7.0, true},
        {"+42", 42, 42.0f, 42.0, true},
        {"3.75", 3, 3.75f, 3.75, true},
        {"-2.5e2", -2, -250.0f, -250.0, true},
        {"abc", 0, 0.0f, 0.0, true},
        {"0x1A", 0, 26.0f, 26.0, true},
        {"2147483647", INT_MAX, 2147483647.0f, 2147483647.0, true},
        {"99999999999", INT_MAX, 99999999999.0f, 99999999999.0, true},
        {"-99999999999", INT_MIN, -99999999999.0f, -99999999999.0, true},
        {"0.1", 0, 0.1f, 0.1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        CCString s(c.text);
        EXPECT_EQ(c.i, s.intValue());
        // Compared exactly, without a tolerance, so the text 0.1 must give the same float as the
        // literal 0.1f.
        EXPECT_EQ(c.f, s.floatValue());
        EXPECT_EQ(c.d, s.doubleValue());
        EXPECT_EQ(c.b, s.boolValue());
    }
}

TEST(String, FormattingAndItsLengthLimit)
{
    CCPoolManager::sharedPoolManager()->push();
    EXPECT_STREQ("7-ab-2.50", CCString::createWithFormat("%d-%s-%.2f", 7, "ab", 2.5)->getCString());
    EXPECT_STREQ("", CCString::createWithFormat("%s", "")->getCString());

    // Output lengths around the limit; the output ends in a marker character
    // so that a cut shows.
    struct Case
    {
        size_t outputLength;
        size_t expectedLength;
    };
    // At most kMaxStringLen - 1 characters are kept. An output of exactly kMaxStringLen is
    // therefore the first to be cut, losing just its marker.
    const Case cases[] = {
        {1000, 1000},
        {kMaxStringLen - 2, kMaxStringLen - 2},
        {kMaxStringLen - 1, kMaxStringLen - 1},
        {kMaxStringLen, kMaxStringLen - 1},
        {3 * kMaxStringLen, kMaxStringLen - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outputLength);
        // One character shorter than the output, because the format adds the closing marker. The
        // opening one shows that the start is kept.
        std::string body(c.outputLength - 1, 'q');
        body[0] = '<';
        CCString* s = CCString::createWithFormat("%s>", body.c_str());
        std::string expected = body + ">";
        expected.resize(c.expectedLength);
        ASSERT_EQ(c.expectedLength, s->length());
        EXPECT_EQ(expected, s->m_sString);
    }

    // Reformatting replaces the text.
    CCString* s = CCString::create("old");
    // Works on a string that already has text, and nothing of the old text may remain.
    EXPECT_TRUE(s->initWithFormat("%05d", 42));
    EXPECT_STREQ("00042", s->getCString());
    CCPoolManager::sharedPoolManager()->pop();
}

TEST(String, CreateWithDataStopsAtTheFirstZeroByteAndTheGivenLength)
{
    CCPoolManager::sharedPoolManager()->push();
    struct Case
    {
        std::string bytes;
        unsigned long length;
        const char* text;
    };
    // Entries with an embedded zero are built with an explicit length, as a plain literal would
    // end at that zero.
    const Case cases[] = {
        {std::string("a\0b", 3), 3, "a"}, {"hello", 5, "hello"}, {"hello", 3, "hel"}, {"hello", 0, ""},
        {std::string("\0abc", 4), 4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Exactly the given bytes, unterminated, so a read past them is caught.
        std::unique_ptr<unsigned char[]> buf(new unsigned char[c.length > 0 ? c.length : 1]);
        // For a length of 0 nothing is copied, and the buffer still has one byte so that the
        // pointer passed on is not null.
        memcpy(buf.get(), c.bytes.data(), c.length);
        CCString* s = CCString::createWithData(buf.get(), c.length);
        ASSERT_NE(nullptr, s);
        EXPECT_STREQ(c.text, s->getCString());
        // The bytes from the first zero on are not stored at all, so the length of a, zero, b is 1
        // and not 3.
        EXPECT_EQ(strlen(c.text), s->length());
    }
    // Null data gives no object, whatever length is claimed, whereas valid data of length 0 gives
    // an empty string.
    EXPECT_EQ(nullptr, CCString::createWithData(nullptr, 4));
    CCPoolManager::sharedPoolManager()->pop();
}

TEST(String, EqualityAndComparison)
{
    struct Case
    {
        std::string a;
        std::string b;
        bool equal;
        int sign;  // of a.compare(b)
    };
    const Case cases[] = {
        {"abc", "abc", true, 0},
        {"", "", true, 0},
        {"abc", "abd", false, -1},
        {"abd", "abc", false, 1},
        {"ab", "abc", false, -1},
        {"abc", "ABC", false, 1},
        // Equality is over all bytes; comparison is over the C text.
        {std::string("a\0b", 3), std::string("a\0c", 3), false, 0},
        {std::string("a\0b", 3), "a", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " / " + c.b);
        CCString a(c.a);
        CCString b(c.b);
        EXPECT_EQ(c.equal, a.isEqual(&b));
        // Checked in both directions, since equality has to be symmetric.
        EXPECT_EQ(c.equal, b.isEqual(&a));
        int r = a.compare(c.b.c_str());
        // Reduces the result to -1, 0 or 1, so the size of the number does not matter. For
        // example, -32 gives 0 - 1 = -1.
        EXPECT_EQ(c.sign, (r > 0) - (r < 0));
    }

    CCString s("5");
    CCInteger five(5);
    // An object of another class is unequal even when its value would print as the same text.
    EXPECT_FALSE(s.isEqual(&five));
    EXPECT_FALSE(s.isEqual(nullptr));
    // Null sorts like empty text: any text with characters is greater, and the empty string
    // compares as 0.
    EXPECT_GT(s.compare(nullptr), 0);
    EXPECT_EQ(0, CCString("").compare(nullptr));
}

TEST(String, CopiesAreNewObjectsWithTheCText)
{
    CCString* s = new CCString(std::string("ab\0cd", 5));
    // Raises the source to 2 references, so the checks for 1 below show that copies do not inherit
    // the count.
    s->retain();
    CCString* c = dynamic_cast<CCString*>(s->copy());
    ASSERT_NE(nullptr, c);
    EXPECT_NE(s, c);
    EXPECT_EQ(1u, c->retainCount());
    EXPECT_NE(s->m_uID, c->m_uID);
    // copy goes through the C text, so the zero byte and the cd behind it are lost. Copy
    // construction and assignment below keep all five bytes.
    EXPECT_EQ(std::string("ab"), c->m_sString);
    c->release();

    // Copy construction and assignment give a fresh object with the same text.
    CCString copied(*s);
    EXPECT_EQ(1u, copied.retainCount());
    EXPECT_EQ(s->m_sString, copied.m_sString);
    CCString assigned("x");
    assigned = *s;
    EXPECT_EQ(1u, assigned.retainCount());
    EXPECT_EQ(s->m_sString, assigned.m_sString);

    // Two releases match the reference from new and the one from retain.
    s->release();
    s->release();

    CCString fromNull(static_cast<const char*>(nullptr));
    EXPECT_STREQ("", fromNull.getCString());
}

TEST(String, ReadsAWholeFile)
{
    CCPoolManager::sharedPoolManager()->push();
    test::TempDir dir;
    const std::string path = dir.file("string.txt");
    const char content[] = "line one\nline two\n";
    ASSERT_TRUE(test::writeText(path, content));

    CCString* s = CCString::createWithContentsOfFile(path.c_str());
    ASSERT_NE(nullptr, s);
    // The text must match the file to the last byte, including its final newline.
    EXPECT_STREQ(content, s->getCString());

    // A file that cannot be read gives null, so a caller can tell it from an empty string.
    EXPECT_EQ(nullptr, CCString::createWithContentsOfFile("/nonexistent/basalt/none.txt"));
    CCPoolManager::sharedPoolManager()->pop();
}

TEST(BoxedValue, ScalarsKeepTheirValueAndCompareByIdentity)
{
    CCPoolManager::sharedPoolManager()->push();
    CCInteger* i = CCInteger::create(-12);
    CCBool* t = CCBool::create(true);
    CCBool* f = CCBool::create(false);
    CCDouble* d = CCDouble::create(0.125);
    CCFloat* fl = CCFloat::create(2.5f);
    EXPECT_EQ(-12, i->getValue());
    EXPECT_TRUE(t->getValue());
    EXPECT_FALSE(f->getValue());
    EXPECT_EQ(0.125, d->getValue());
    EXPECT_EQ(2.5f, fl->getValue());

    CCInteger* same = CCInteger::create(-12);
    // Two boxes holding -12 are not equal, because the comparison is by object. Code that needs to
    // compare values has to use getValue.
    EXPECT_FALSE(i->isEqual(same));
    EXPECT_TRUE(i->isEqual(i));
    // None of them can be copied.
    for (CCObject* o : std::initializer_list<CCObject*>{i, t, d, fl}) {
        // Copying a scalar box yields null, so the result of a copy must be checked before use.
        // This also affects deep copies of containers that hold such boxes.
        EXPECT_EQ(nullptr, o->copy());
    }
    CCPoolManager::sharedPoolManager()->pop();
}

TEST(BoxedValue, EngineVersionText)
{
    // The whole text is compared, so this expectation has to change together with the engine's
    // version.
    EXPECT_STREQ("basalt 2.2.6", basaltVersion());
}
