// The data visitor's dispatch and the pretty printer's text.

#include "basalt/base/CCArray.h"
#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/base/CCBool.h"
#include "basalt/base/CCDataVisitor.h"
#include "basalt/base/CCDictionary.h"
#include "basalt/base/CCDouble.h"
#include "basalt/base/CCFloat.h"
#include "basalt/base/CCInteger.h"
#include "basalt/base/CCSet.h"
#include "basalt/base/CCString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace basalt;

namespace {

// Names the overload each object lands in.
class Recorder : public CCDataVisitor
{
public:
    // Holds the name written by the latest call, so it is empty until a visit happens. A Recorder
    // must be fresh for each object, or a visit that reached no overload would leave the earlier
    // name standing.
    std::string last;
    void visitObject(const CCObject*) override { last = "object"; }
    void visit(const CCBool*) override { last = "bool"; }
    void visit(const CCInteger*) override { last = "integer"; }
    void visit(const CCFloat*) override { last = "float"; }
    void visit(const CCDouble*) override { last = "double"; }
    void visit(const CCString*) override { last = "string"; }
    void visit(const CCArray*) override { last = "array"; }
    void visit(const CCDictionary*) override { last = "dictionary"; }
    void visit(const CCSet*) override { last = "set"; }
};

// Overrides nothing but the fallback.
class FallbackOnly : public CCDataVisitor
{
public:
    // A list rather than a flag, so an object delivered twice shows up as a size of 2. The
    // pointers are borrowed and not retained.
    std::vector<const CCObject*> seen;
    void visitObject(const CCObject* p) override { seen.push_back(p); }
};

// Each call builds its own printer, so no text carries over from an earlier object. The level goes
// to the constructor and is the indentation the outermost container starts from.
std::string render(CCObject* o, int level = 0)
{
    CCPrettyPrinter p(level);
    o->acceptVisitor(p);
    return p.getResult();
}

// What %p prints differs between C libraries, so the expected text for a plain object is formed at
// run time instead of being written as a literal.
std::string addressText(const void* p)
{
    char buf[64];
    snprintf(buf, sizeof(buf), "%p", p);
    return buf;
}

// Every test runs between a push and a pop of an autorelease pool. Objects from the create
// functions, and those autoreleased by hand, live until the pop, which is why no test here calls
// release.
class DataVisitorTest : public ::testing::Test
{
protected:
    void SetUp() override { CCPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { CCPoolManager::sharedPoolManager()->pop(); }
};

}  // namespace

TEST_F(DataVisitorTest, EachTypeDispatchesToItsOwnOverloadOrTheFallback)
{
    CCObject* plain = new CCObject();
    plain->autorelease();
    struct Case
    {
        CCObject* object;
        const char* overload;
    };
    const Case cases[] = {
        {plain, "object"},
        {CCBool::create(true), "bool"},
        {CCInteger::create(1), "integer"},
        {CCFloat::create(1.0f), "float"},
        {CCDouble::create(1.0), "double"},
        {CCString::create("s"), "string"},
        {CCArray::create(), "array"},
        {CCDictionary::create(), "dictionary"},
        {[] {
             CCSet* s = new CCSet();
             s->autorelease();
             // The cast gives the lambda the return type CCObject*, which is what the table's
             // field holds.
             return static_cast<CCObject*>(s);
         }(),
         "set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.overload);
        // A new recorder per row keeps the previous row's name from satisfying this row's check.
        Recorder r;
        c.object->acceptVisitor(r);
        EXPECT_EQ(c.overload, r.last);

        // A visitor that handles none of the types still sees every object.
        FallbackOnly f;
        c.object->acceptVisitor(f);
        // This has to be an ASSERT, because the next line indexes the list and an empty one must
        // stop the test first.
        ASSERT_EQ(1u, f.seen.size());
        EXPECT_EQ(c.object, f.seen[0]);
    }
}

TEST_F(DataVisitorTest, ScalarsRenderInline)
{
    CCObject* plain = new CCObject();
    plain->autorelease();
    struct Case
    {
        CCObject* object;
        // A std::string and not a literal pointer, because the last row's text is computed from an
        // address.
        std::string text;
    };
    const Case cases[] = {
        {CCBool::create(true), "true"},       {CCBool::create(false), "false"},
        {CCInteger::create(-42), "-42"},      {CCFloat::create(1.5f), "1.500000"},
        {CCDouble::create(2.25), "2.250000"}, {CCString::create("plain text"), "plain text"},
        {CCString::create(""), ""},           {plain, addressText(plain)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.text, render(c.object));
        // The level only indents container tags.
        EXPECT_EQ(c.text, render(c.object, 3));
    }
}

TEST_F(DataVisitorTest, ContainersRenderAsIndentedBlocks)
{
    // Shared by the rows at level 0 and level 1, which must differ by one extra tab on each tagged
    // or entry line. The entry "b" ends its line with a space before the nested block starts on a
    // new line.
    CCDictionary* example = CCDictionary::create();
    example->setObject(CCInteger::create(1), "a");
    example->setObject(CCArray::create(CCString::create("x"), NULL), "b");

    CCArray* two = CCArray::create(CCInteger::create(5), CCBool::create(false), NULL);

    CCArray* many = CCArray::create();
    for (int i = 0; i < 12; ++i) {
        many->addObject(CCInteger::create(i * 10));
    }
    std::string manyText = "\n<array>\n";
    for (int i = 0; i < 12; ++i) {
        char line[32];
        // The newline goes in front of each entry but the first, so the loop leaves none at the
        // end and the closing tag brings its own. For i = 0 this gives a tab and "00: 0", for i =
        // 11 a newline, a tab and "11: 110".
        snprintf(line, sizeof(line), "%s\t%02d: %d", i > 0 ? "\n" : "", i, i * 10);
        manyText += line;
    }
    manyText += "\n</array>";

    CCDictionary* byInt = CCDictionary::create();
    byInt->setObject(CCString::create("v"), static_cast<intptr_t>(7));

    CCSet* set = new CCSet();
    set->autorelease();
    CCInteger* s1 = CCInteger::create(1);
    CCInteger* s2 = CCInteger::create(2);
    set->addObject(s2);
    set->addObject(s1);
    // A set prints in address order, which depends on the allocator, so the expected text is
    // chosen at run time. std::less is used because a plain < between pointers to separate objects
    // has no specified result.
    bool oneFirst = std::less<CCObject*>()(s1, s2);
    std::string setText = std::string("\n<set>\n") + (oneFirst ? "\t1\n\t2" : "\t2\n\t1") + "\n</set>\n";

    struct Case
    {
        const char* name;
        CCObject* object;
        int level;
        std::string text;
    };
    const Case cases[] = {
        {"empty array", CCArray::create(), 0, "\n<array>\n\n</array>"},
        {"empty array at level 2", CCArray::create(), 2, "\n\t\t<array>\n\n\t\t</array>"},
        {"two elements", two, 0, "\n<array>\n\t00: 5\n\t01: false\n</array>"},
        {"index is two digits then grows", many, 0, manyText},
        {"empty dictionary", CCDictionary::create(), 0, "\n<dict>\n\n</dict>"},
        {"dictionary with nested array", example, 0,
         "\n<dict>\n\ta: 1\n\tb: \n\t<array>\n\t\t00: x\n\t</array>\n</dict>"},
        {"nested at level 1", example, 1,
         "\n\t<dict>\n\t\ta: 1\n\t\tb: \n\t\t<array>\n\t\t\t00: x\n\t\t</array>\n\t</dict>"},
        {"integer keys print empty", byInt, 0, "\n<dict>\n\t: v\n</dict>"},
        {"set in address order", set, 0, setText},
        {"empty set",
         [] {
             CCSet* s = new CCSet();
             s->autorelease();
             return s;
         }(),
         0, "\n<set>\n\n</set>\n"},
        // Levels of 0 or less indent nothing, nested entries included.
        {"negative level", two, -3, "\n<array>\n00: 5\n01: false\n</array>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text, render(c.object, c.level));
    }
}

TEST_F(DataVisitorTest, LongKeysDeepIndentsAndLongValuesAreRenderedWhole)
{
    std::string key(3000, 'k');
    std::string value(200000, 'v');
    CCDictionary* d = CCDictionary::create();
    d->setObject(CCString::create(value), key);

    const int level = 1200;
    std::string indent(level, '\t');
    std::string expected = "\n" + indent + "<dict>\n" + indent + "\t" + key + ": " + value + "\n" + indent + "</dict>";
    EXPECT_EQ(expected, render(d, level));
}

TEST_F(DataVisitorTest, ResultAccumulatesUntilCleared)
{
    CCPrettyPrinter p;
    CCInteger::create(1)->acceptVisitor(p);
    // The second visit appends straight after the first with no separator, so "1" and "-two" join
    // to "1-two".
    CCString::create("-two")->acceptVisitor(p);
    EXPECT_EQ("1-two", p.getResult());
    p.clear();
    EXPECT_EQ("", p.getResult());
    CCBool::create(true)->acceptVisitor(p);
    EXPECT_EQ("true", p.getResult());
}
