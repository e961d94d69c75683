// What the engine writes of a property list reads back the same: the
// preferences store over two launches, whatever form its file came in, and
// CCFileUtils::writeToFile read back by createCCDictionaryWithContentsOfFile.
// A value the XML form cannot carry is refused alone, in one line naming its
// key, and the rest (the player's score) kept.

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/LoggedLines.h"
#include "support/TestFiles.h"
#include "platform/BinaryPlists.h"
#include "basalt/base/CCArray.h"
#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/base/CCDictionary.h"
#include "basalt/base/CCString.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/platform/files/linux/CCPropertyListLinux.h"
#include "basalt/platform/preferences/linux/CCPreferencesStoreLinux.h"

using namespace basalt;

namespace read_back {

using Objects = std::vector<std::vector<unsigned char>>;

// A value as a binary file holds it: its object, given the index its own
// objects (extra) start at, and those objects.
struct BinaryValue
{
    std::function<std::vector<unsigned char>(unsigned long long first, Objects& extra)> make;
};

BinaryValue text(const std::string& value)
{
    return {[value](unsigned long long, Objects&) { return basalt::test::stringObject(value, false); }};
}

// A date of `seconds` since 2001-01-01, any double.
BinaryValue date(double seconds)
{
    return {[seconds](unsigned long long, Objects&) {
        uint64_t bits = 0;
        std::memcpy(&bits, &seconds, sizeof bits);
        std::vector<unsigned char> object = {0x33};
        basalt::test::appendBigEndian(object, bits, 8);
        return object;
    }};
}

// `levels` arrays, each holding the next; the last holds a string, or
// nothing.
BinaryValue nested(unsigned levels, bool innermostString)
{
    return {[levels, innermostString](unsigned long long first, Objects& extra) {
        for (unsigned n = 1; n < levels; ++n) {
            const bool last = n + 1 == levels;
            extra.push_back(last && !innermostString ? basalt::test::arrayObject({})
                                                     : basalt::test::arrayObject({first + n}));
        }
        if (innermostString) extra.push_back(basalt::test::stringObject("x", false));
        return levels == 1 && !innermostString ? basalt::test::arrayObject({}) : basalt::test::arrayObject({first});
    }};
}

// Seconds since 2001-01-01 of the first second of year 1 and of year 0 (a
// leap year), and of the last second of 9999.
const double kYearOne = -63113904000.0;
const double kYearZero = kYearOne - 366 * 86400.0;
const double kLastOf9999 = 252423993599.0;

struct StoreCase
{
    const char* name;
    std::vector<std::pair<std::string, BinaryValue>> entries;  // beside the score
    bool kept;                                                 // each entry kept, or each refused
    // The XML form of the store (libplist's writer, as another program
    // writes it) reads, so the case stands in XML too.
    bool xmlToo;
    // What the line refusing the value says of why (null: "read back").
    const char* says = nullptr;
};

std::vector<StoreCase> storeCases()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    return {
        // Nesting under the root dictionary, to the XML reader's depth and
        // past it (the binary form reads 256 levels): with the root, 97
        // levels, 98 when the deepest is empty (tinyxml2's 100 elements
        // with <plist> and the document).
        {"95 arrays holding a string", {{"deep", nested(95, true)}}, true, true},
        {"96 arrays holding a string",
         {{"deep", nested(96, true)}},
         false,
         false,
         "it reads back as nothing: <array> holding elements nested deeper than the 98 levels the XML reader reads"},
        {"96 arrays", {{"deep", nested(96, false)}}, true, true},
        {"97 arrays", {{"deep", nested(97, false)}}, true, true},
        {"98 arrays",
         {{"deep", nested(98, false)}},
         false,
         false,
         "it reads back as nothing: <array> holding elements nested deeper than the 98 levels the XML reader reads"},
        {"99 arrays",
         {{"deep", nested(99, false)}},
         false,
         false,
         "it reads back as nothing: <array> holding elements nested deeper than the 98 levels the XML reader reads"},
        {"200 arrays",
         {{"deep", nested(200, false)}},
         false,
         false,
         "it reads back as nothing: <array> holding elements nested deeper than the 98 levels the XML reader reads"},
        {"two values nested too deep",
         {{"deep", nested(99, false)}, {"deeper", nested(150, true)}},
         false,
         false,
         "it reads back as nothing: <array> holding elements nested deeper than the 98 levels the XML reader reads"},
        // Dates: the XML form carries years 0 to 9999 in whole seconds.
        {"a date in year 1", {{"when", date(kYearOne)}}, true, true},
        {"a date at the end of 9999", {{"when", date(kLastOf9999)}}, true, true},
        {"a date before 2001", {{"when", date(-5)}}, true, true},
        {"a date in year 10000", {{"when", date(kLastOf9999 + 1)}}, false, false},
        {"a date 10^12 s after 2001", {{"when", date(1e12)}}, false, false},
        {"a date in year 0", {{"when", date(kYearZero)}}, true, true},
        {"a date before year 0", {{"when", date(kYearZero - 1)}}, false, false},
        {"a date of a negative year", {{"when", date(-1e12)}}, false, false},
        {"a NaN date", {{"when", date(nan)}}, false, false},
        {"an infinite date", {{"when", date(inf)}}, false, false},
        {"a date of minus infinity", {{"when", date(-inf)}}, false, false},
        {"a date with a fraction of a second", {{"when", date(10.5)}}, false, false},
        // Strings tinyxml2 reads otherwise unless written as references.
        {"a carriage return", {{"text", text("\r")}}, true, true},
        {"a CRLF line end", {{"text", text("\r\n")}}, true, true},
        {"CRLF inside a text", {{"text", text("a\r\nb\rc")}}, true, true},
        {"a space", {{"text", text(" ")}}, true, true},
        {"tab and line end", {{"text", text("\t\n")}}, true, true},
        {"vertical tab and form feed", {{"text", text("\v\f")}}, true, true},
        {"spaces around text", {{"text", text("  x  ")}}, true, true},
        {"a string holding a zero",
         {{"text",
           {[](unsigned long long, Objects&) { return basalt::test::stringObject(std::string("a\0b", 3), false); }}}},
         false,
         false},
        // Keys likewise.
        {"a key of a carriage return", {{"\r", text("v")}}, true, true},
        {"a key of a CRLF line end", {{"\r\n", text("v")}}, true, true},
        {"a key of a space", {{" ", text("v")}}, true, true},
        {"a key of tab and line end", {{"\t\n", text("v")}}, true, true},
        {"a key with spaces around", {{"  x  ", text("v")}}, true, true},
        {"two keys of whitespace", {{"  ", text("a")}, {"\n", text("b")}}, true, true},
    };
}

std::vector<unsigned char> binaryStore(const StoreCase& c, int score)
{
    std::vector<std::pair<std::string, std::vector<unsigned char>>> entries = {
        {"vorkeshkey", basalt::test::integerObject(static_cast<unsigned long long>(score))}};
    Objects extra;
    const unsigned long long first = 1 + 2 * (c.entries.size() + 1);
    for (const auto& entry : c.entries) {
        entries.emplace_back(entry.first, entry.second.make(first + extra.size(), extra));
    }
    return basalt::test::binaryDictOf(entries, extra);
}

// The bytes of a property list in binary form: equal values, equal bytes.
std::vector<unsigned char> binaryOf(plist_t node)
{
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &bytes, &length);
    std::vector<unsigned char> out(bytes, bytes + length);
    plist_to_bin_free(bytes);
    return out;
}

std::string xmlOf(plist_t node)
{
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(node, &xml, &length);
    std::string out(xml, length);
    plist_to_xml_free(xml);
    return out;
}

bool ownKey(const char* key)
{
    return std::strcmp(key, "vorkeshkey") == 0;
}

// The program's bound: a value nested 200 deep takes 40 KB written out,
// and no case is to be trimmed.
const size_t kBound = kMaxPreferencesFileBytes;

class StoreReadBackTest : public testing::Test
{
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        basalt::test::removeTree(path());
        for (const std::string& copy : CCPreferencesStoreLinux::asideCopies(path())) {
            basalt::test::removeTree(copy);
        }
    }
    static std::string path() { return CCPreferencesStoreLinux::defaultPath(); }
    static std::unique_ptr<CCPreferencesStoreLinux> launch(std::vector<std::string>& lines)
    {
        std::unique_ptr<CCPreferencesStoreLinux> store;
        lines = basalt::test::loggedLines([&] { store.reset(new CCPreferencesStoreLinux(path(), kBound, &ownKey)); });
        return store;
    }
};

}  // namespace read_back

using read_back::StoreReadBackTest;

// A binary store read with libplist's binary reader holds what the store's
// XML may not carry, and the next launch reads that XML with tinyxml2: a
// container nested past tinyxml2's depth, or a date outside years 1 to 9999
// or NaN or infinite (libplist's writer writes "10001-...", "-1-...",
// "<date/>"), refused the whole file at the second launch, the score lost
// with it; a carriage return read back as a line end, a text of whitespace
// alone as none (two keys of whitespace fell together, a value lost). Each
// case beside the score (1235), in binary form and, where another program's
// XML of it reads, in XML: the first launch keeps the score and each value
// that reads back, or refuses the value alone in one line naming it (the
// file as read kept aside); the score is set (1236) and the second launch
// reads exactly what the first kept, saying nothing.
TEST_F(StoreReadBackTest, WhatTheStoreKeepsTheNextLaunchReadsTheSame)
{
    for (const read_back::StoreCase& c : read_back::storeCases()) {
        SCOPED_TRACE(c.name);
        for (bool xml : {false, true}) {
            if (xml && !c.xmlToo) continue;
            SCOPED_TRACE(xml ? "XML" : "binary");
            reset();
            std::vector<unsigned char> bytes = read_back::binaryStore(c, 1235);
            plist_t file = ccPropertyListFromMemory(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            ASSERT_NE(nullptr, file);
            if (xml) {
                const std::string text = read_back::xmlOf(file);
                bytes.assign(text.begin(), text.end());
                plist_free(file);
                file = ccPropertyListFromMemory(text.data(), text.size());
                ASSERT_NE(nullptr, file);
            }
            ASSERT_TRUE(basalt::test::writeBytes(path(), bytes));

            std::vector<std::string> lines;
            std::unique_ptr<CCPreferencesStoreLinux> store = read_back::StoreReadBackTest::launch(lines);
            EXPECT_EQ(1235, store->integerForKey("vorkeshkey", 0));
            if (c.kept) {
                // Every value of the file, as its reader read it.
                EXPECT_EQ(read_back::binaryOf(file), read_back::binaryOf(store->values()));
                EXPECT_TRUE(lines.empty()) << lines.front();
            } else {
                for (const auto& entry : c.entries) {
                    EXPECT_FALSE(store->hasKey(entry.first.c_str())) << entry.first;
                }
                // One line, naming the first value refused and the file.
                EXPECT_EQ(1u, lines.size());
                const std::string line = lines.empty() ? std::string() : lines[0];
                EXPECT_NE(std::string::npos, line.find("\"" + c.entries.front().first + "\"")) << line;
                EXPECT_NE(std::string::npos, line.find(path())) << line;
                EXPECT_NE(std::string::npos, line.find("refused")) << line;
                EXPECT_NE(std::string::npos, line.find(c.says                              ? c.says
                                                       : c.entries.front().first == "text" ? "zero"
                                                                                           : "read back"))
                    << line;
                EXPECT_EQ(bytes, basalt::test::readBytes(CCPreferencesStoreLinux::asideName(
                                     path(), CCPreferencesStoreLinux::Aside::Refused)));
            }
            plist_free(file);
            plist_t kept = plist_copy(store->values());
            EXPECT_TRUE(store->setInteger("vorkeshkey", 1236));
            plist_dict_set_item(kept, "vorkeshkey", plist_new_uint(1236));
            store.reset();

            store = read_back::StoreReadBackTest::launch(lines);
            EXPECT_TRUE(lines.empty()) << lines.front();
            EXPECT_EQ(1236, store->integerForKey("vorkeshkey", 0));
            EXPECT_EQ(read_back::binaryOf(kept), read_back::binaryOf(store->values()));
            plist_free(kept);
        }
    }
}

namespace read_back {

// A value through CCFileUtils::writeToFile: a string, arrays nested, or a
// string holding a zero deep in a dictionary in an array.
struct DictCase
{
    const char* name;
    std::vector<std::pair<std::string, std::function<CCObject*()>>> entries;  // beside the score
    bool written;                                                             // each entry written, or each refused
};

std::function<CCObject*()> string(const std::string& value)
{
    return [value] { return CCString::create(value); };
}

std::function<CCObject*()> arrays(unsigned levels, bool innermostString)
{
    return [levels, innermostString] {
        CCArray* inner = CCArray::create();
        if (innermostString) inner->addObject(CCString::create("x"));
        for (unsigned n = 1; n < levels; ++n) {
            CCArray* outer = CCArray::create();
            outer->addObject(inner);
            inner = outer;
        }
        return static_cast<CCObject*>(inner);
    };
}

std::vector<DictCase> dictCases()
{
    return {
        {"a carriage return", {{"text", string("\r")}}, true},
        {"a CRLF line end", {{"text", string("\r\n")}}, true},
        {"CRLF inside a text", {{"text", string("a\r\nb\rc")}}, true},
        {"a space", {{"text", string(" ")}}, true},
        {"tab and line end", {{"text", string("\t\n")}}, true},
        {"vertical tab and form feed", {{"text", string("\v\f")}}, true},
        {"spaces around text", {{"text", string("  x  ")}}, true},
        {"a key of a carriage return", {{"\r", string("v")}}, true},
        {"a key of a CRLF line end", {{"\r\n", string("v")}}, true},
        {"a key of a space", {{" ", string("v")}}, true},
        {"a key of tab and line end", {{"\t\n", string("v")}}, true},
        {"a key with spaces around", {{"  x  ", string("v")}}, true},
        {"two keys of whitespace", {{"  ", string("a")}, {"\n", string("b")}}, true},
        {"a string holding a zero", {{"text", string(std::string("a\0b", 3))}}, false},
        {"a string holding a zero at its end", {{"text", string(std::string("ab\0", 3))}}, false},
        {"a zero deep in a dictionary in an array",
         {{"list",
           [] {
               CCDictionary* inner = CCDictionary::create();
               inner->setObject(CCString::create(std::string("\0", 1)), "k");
               CCArray* list = CCArray::create();
               list->addObject(CCString::create("fine"));
               list->addObject(inner);
               return static_cast<CCObject*>(list);
           }}},
         false},
        {"95 arrays holding a string", {{"deep", arrays(95, true)}}, true},
        {"96 arrays holding a string", {{"deep", arrays(96, true)}}, false},
        {"96 arrays", {{"deep", arrays(96, false)}}, true},
        {"97 arrays", {{"deep", arrays(97, false)}}, true},
        {"98 arrays", {{"deep", arrays(98, false)}}, false},
        {"99 arrays", {{"deep", arrays(99, false)}}, false},
        {"200 arrays", {{"deep", arrays(200, false)}}, false},
    };
}

// A text of an engine value that two values share only when they are the
// same: strings by their bytes, a dictionary's entries in the order of
// their keys.
std::string described(CCObject* object)
{
    if (CCString* text = dynamic_cast<CCString*>(object)) {
        return "s" + std::to_string(text->m_sString.size()) + ":" + text->m_sString;
    }
    std::string out;
    if (CCArray* array = dynamic_cast<CCArray*>(object)) {
        out = "[";
        CCObject* item = nullptr;
        CCARRAY_FOREACH(array, item)
        {
            out += described(item) + ",";
        }
        return out + "]";
    }
    if (CCDictionary* dict = dynamic_cast<CCDictionary*>(object)) {
        std::vector<std::string> entries;
        CCDictElement* element = nullptr;
        CCDICT_FOREACH(dict, element)
        {
            const std::string key = element->getStrKey();
            entries.push_back(std::to_string(key.size()) + ":" + key + "=" + described(element->getObject()));
        }
        std::sort(entries.begin(), entries.end());
        out = "{";
        for (const std::string& entry : entries) out += entry + ",";
        return out + "}";
    }
    return "?";
}

class WriteReadBackTest : public testing::Test
{
protected:
    void TearDown() override
    {
        CCFileUtils::purgeFileUtils();
        CCPoolManager::sharedPoolManager()->pop();
    }
    CCFileUtils* files() { return CCFileUtils::sharedFileUtils(); }
    basalt::test::TempDir dir;
};

}  // namespace read_back

using read_back::WriteReadBackTest;

// CCFileUtils::writeToFile wrote a string holding a carriage return that
// read back as a line end, a string or key of whitespace alone that read
// back empty (two such keys fell together, a value lost), a string cut at
// its first zero ("a\0b" read back "a"), and arrays nested past the
// reader's depth, so that the whole file was refused. Each case beside a
// score: what is written reads back the same; what the XML form cannot
// carry is left out and named in one line, never cut, the rest written and
// true returned (the file was replaced).
TEST_F(WriteReadBackTest, WhatWriteToFileWritesReadsBackTheSame)
{
    for (const read_back::DictCase& c : read_back::dictCases()) {
        SCOPED_TRACE(c.name);
        CCDictionary* dict = CCDictionary::create();
        dict->setObject(CCString::create("1235"), "score");
        const std::string before = read_back::described(dict);
        for (const auto& entry : c.entries) {
            dict->setObject(entry.second(), entry.first);
        }
        const std::string path = dir.file("written.plist");
        bool written = false;
        const std::vector<std::string> lines = basalt::test::loggedLines(
            [&] { written = files()->writeToFile(dict, path); });
        EXPECT_TRUE(written);
        CCDictionary* back = files()->createCCDictionaryWithContentsOfFile(path);
        EXPECT_NE(nullptr, back);
        EXPECT_EQ(c.written ? read_back::described(dict) : before, back ? read_back::described(back) : "no file");
        if (c.written) {
            EXPECT_TRUE(lines.empty()) << lines.front();
        } else {
            EXPECT_EQ(1u, lines.size());
            const std::string line = lines.empty() ? std::string() : lines[0];
            EXPECT_NE(std::string::npos, line.find("\"" + c.entries.front().first + "\"")) << line;
            EXPECT_NE(std::string::npos, line.find(path)) << line;
        }
        if (back) back->release();
    }
}
