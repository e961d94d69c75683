// Property lists to engine containers and back: the value mapping, both file
// forms, failures reported, and damaged files failing cleanly.

#include <gtest/gtest.h>
#include <plist/plist.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/LoggedLines.h"
#include "support/TestFiles.h"
#include "support/XmlParserWork.h"
#include "platform/BinaryPlists.h"
#include "basalt/platform/files/linux/CCPropertyListLinux.h"
#include "basalt/base/CCArray.h"
#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/base/CCDictionary.h"
#include "basalt/base/CCInteger.h"
#include "basalt/base/CCString.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/xml/XmlLimits.h"

using namespace basalt;
using basalt::test::nestedBinary;
using basalt::test::TempDir;

namespace {

const char* const kSampleXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<plist version=\"1.0\"><dict>\n"
    "  <key>name</key><string>Caf\xC3\xA9 &amp; co</string>\n"
    "  <key>count</key><integer>5</integer>\n"
    "  <key>negative</key><integer>-7</integer>\n"
    "  <key>yes</key><true/>\n"
    "  <key>no</key><false/>\n"
    "  <key>half</key><real>0.5</real>\n"
    "  <key>one</key><real>1.0</real>\n"
    "  <key>tenth</key><real>0.1</real>\n"
    "  <key>when</key><date>2014-05-01T10:00:00Z</date>\n"
    "  <key>blob</key><data>AAEC</data>\n"
    "  <key>frames</key><array>\n"
    "    <dict><key>x</key><integer>1</integer><key>tags</key><array><string>a</string></array></dict>\n"
    "    <dict><key>x</key><integer>2</integer></dict>\n"
    "    <string>third</string><integer>4</integer><data>AAEC</data>\n"
    "    <array><string>deep</string></array>\n"
    "  </array>\n"
    "  <key>nested</key><dict><key>inner</key><string>value</string></dict>\n"
    "</dict></plist>\n";

std::string text(CCObject* object)
{
    CCString* s = dynamic_cast<CCString*>(object);
    return s ? s->getCString() : std::string("<not a string>");
}

std::vector<unsigned char> binaryOf(const std::string& xml)
{
    plist_t root = ccPropertyListFromMemory(xml.data(), xml.size());
    EXPECT_NE(nullptr, root);
    char* bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bin, &length);
    std::vector<unsigned char> bytes(bin, bin + length);
    plist_to_bin_free(bin);
    plist_free(root);
    return bytes;
}

class PropertyListTest : public testing::Test
{
protected:
    void TearDown() override
    {
        CCFileUtils::purgeFileUtils();
        CCPoolManager::sharedPoolManager()->pop();
    }
    CCFileUtils* files() { return CCFileUtils::sharedFileUtils(); }
    TempDir dir;
};

}  // namespace

TEST_F(PropertyListTest, XmlAndBinaryFilesMapToStringsArraysAndDictionaries)
{
    const std::string xmlPath = dir.file("sample.plist");
    const std::string binPath = dir.file("sample-binary.plist");
    ASSERT_TRUE(basalt::test::writeText(xmlPath, kSampleXml));
    ASSERT_TRUE(basalt::test::writeBytes(binPath, binaryOf(kSampleXml)));

    for (const std::string& path : {xmlPath, binPath}) {
        SCOPED_TRACE(path);
        CCDictionary* dict = files()->createCCDictionaryWithContentsOfFile(path);
        ASSERT_NE(nullptr, dict);
        EXPECT_EQ(1u, dict->retainCount());

        struct Scalar
        {
            const char* key;
            const char* expected;
        };
        const Scalar scalars[] = {{"name", "Caf\xC3\xA9 & co"},
                                  {"count", "5"},
                                  {"negative", "-7"},
                                  {"yes", "1"},
                                  {"no", "0"},
                                  {"half", "0.5"},
                                  {"one", "1"},
                                  {"tenth", "0.1"}};
        for (const Scalar& s : scalars) {
            EXPECT_EQ(s.expected, text(dict->objectForKey(s.key))) << s.key;
        }
        // Dates and data have no engine value.
        EXPECT_EQ(nullptr, dict->objectForKey("when"));
        EXPECT_EQ(nullptr, dict->objectForKey("blob"));
        EXPECT_EQ(10u, dict->count());

        CCArray* frames = dynamic_cast<CCArray*>(dict->objectForKey("frames"));
        ASSERT_NE(nullptr, frames);
        ASSERT_EQ(5u, frames->count());
        CCDictionary* first = dynamic_cast<CCDictionary*>(frames->objectAtIndex(0));
        CCDictionary* second = dynamic_cast<CCDictionary*>(frames->objectAtIndex(1));
        ASSERT_NE(nullptr, first);
        ASSERT_NE(nullptr, second);
        EXPECT_EQ("1", text(first->objectForKey("x")));
        EXPECT_EQ("2", text(second->objectForKey("x")));
        CCArray* tags = dynamic_cast<CCArray*>(first->objectForKey("tags"));
        ASSERT_NE(nullptr, tags);
        EXPECT_EQ("a", text(tags->objectAtIndex(0)));
        EXPECT_EQ("third", text(frames->objectAtIndex(2)));
        EXPECT_EQ("4", text(frames->objectAtIndex(3)));
        CCArray* deep = dynamic_cast<CCArray*>(frames->objectAtIndex(4));
        ASSERT_NE(nullptr, deep);
        EXPECT_EQ("deep", text(deep->objectAtIndex(0)));

        CCDictionary* nested = dynamic_cast<CCDictionary*>(dict->objectForKey("nested"));
        ASSERT_NE(nullptr, nested);
        EXPECT_EQ("value", text(nested->objectForKey("inner")));
        dict->release();
    }
}

TEST_F(PropertyListTest, ArraysReadFromArrayFilesOnlyAndAreNeverNull)
{
    const std::string arrayPath = dir.file("list.plist");
    ASSERT_TRUE(basalt::test::writeText(arrayPath,
                                        "<plist version=\"1.0\"><array><string>a</string><integer>2</integer>"
                                        "<dict><key>k</key><string>v</string></dict><date>2014-05-01T10:00:00Z</date>"
                                        "</array></plist>"));
    const std::string dictPath = dir.file("dict.plist");
    ASSERT_TRUE(basalt::test::writeText(dictPath, kSampleXml));

    CCArray* array = files()->createCCArrayWithContentsOfFile(arrayPath);
    ASSERT_NE(nullptr, array);
    ASSERT_EQ(3u, array->count());
    EXPECT_EQ("a", text(array->objectAtIndex(0)));
    EXPECT_EQ("2", text(array->objectAtIndex(1)));
    EXPECT_NE(nullptr, dynamic_cast<CCDictionary*>(array->objectAtIndex(2)));
    array->release();

    for (const std::string& path : {dictPath, dir.file("missing.plist")}) {
        CCArray* empty = files()->createCCArrayWithContentsOfFile(path);
        ASSERT_NE(nullptr, empty) << path;
        EXPECT_EQ(0u, empty->count());
        empty->release();
    }
    EXPECT_EQ(nullptr, files()->createCCDictionaryWithContentsOfFile(arrayPath));
    EXPECT_EQ(nullptr, files()->createCCDictionaryWithContentsOfFile(dir.file("missing.plist")));
}

TEST_F(PropertyListTest, TruncatedAndDamagedFilesGiveNullOrAnEmptyArray)
{
    std::string xml = kSampleXml;
    std::vector<unsigned char> xmlBytes(xml.begin(), xml.end());
    std::vector<unsigned char> binary = binaryOf(xml);
    std::vector<std::vector<unsigned char>> bad;
    for (const std::vector<unsigned char>* whole : {&xmlBytes, &binary}) {
        for (size_t cut : basalt::test::truncationPoints(whole->size())) {
            bad.emplace_back(whole->begin(), whole->begin() + cut);
        }
    }
    // Binary form: offset table pointing outside the file, object count
    // absurd, header magic wrong.
    std::vector<unsigned char> badOffsets = binary;
    badOffsets[binary.size() - 9] = 0xFF;
    bad.push_back(badOffsets);
    std::vector<unsigned char> badCount = binary;
    badCount[binary.size() - 20] = 0x7F;
    bad.push_back(badCount);
    std::vector<unsigned char> badMagic = binary;
    badMagic[0] = 'x';
    bad.push_back(badMagic);
    // XML form: mismatched tags and a non-plist document.
    std::string mismatched = xml;
    mismatched.replace(mismatched.find("</string>"), 9, "</strung>");
    bad.emplace_back(mismatched.begin(), mismatched.end());
    std::string other = "<html><body>not a plist</body></html>";
    bad.emplace_back(other.begin(), other.end());

    for (size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "case " << i << ", " << bad[i].size() << " bytes");
        std::string path = dir.file("bad.plist");
        ASSERT_TRUE(basalt::test::writeBytes(path, bad[i]));
        CCDictionary* dict = files()->createCCDictionaryWithContentsOfFile(path);
        // A damaged file may still hold a readable beginning; what comes
        // back must then be a proper dictionary.
        if (dict) {
            EXPECT_LE(dict->count(), 10u);
            dict->release();
        }
        CCArray* array = files()->createCCArrayWithContentsOfFile(path);
        ASSERT_NE(nullptr, array);
        EXPECT_EQ(0u, array->count());
        array->release();
    }
}

namespace {

std::string nestedXml(unsigned levels)
{
    return "<plist version=\"1.0\"><dict><key>a</key>" + basalt::test::repeated("<array>", levels) +
           "<string>ok</string>" + basalt::test::repeated("</array>", levels) + "</dict></plist>";
}

// Levels of arrays below the value, following first items.
int arrayDepth(CCObject* value)
{
    int depth = 0;
    while (CCArray* array = dynamic_cast<CCArray*>(value)) {
        ++depth;
        value = array->count() > 0 ? array->objectAtIndex(0) : nullptr;
    }
    return dynamic_cast<CCString*>(value) ? depth : -1;
}

}  // namespace

TEST_F(PropertyListTest, NestingAndSharedObjectsBeyondAnyRealFileAreRefused)
{
    // Binary: one array wrapping the chain, as the root must be read as an
    // array; XML: a dictionary holding the chain under "a".
    struct Case
    {
        const char* what;
        std::vector<unsigned char> bytes;
        bool array;
        int depth;  // array levels read back; -1: the file is refused; -2: the value
                    // under "a" dropped alone, the dictionary read
    };
    auto bytesOf = [](const std::string& xml) { return std::vector<unsigned char>(xml.begin(), xml.end()); };
    auto xmlBytes = [&](unsigned levels) { return bytesOf(nestedXml(levels)); };
    auto unclosed = [&](unsigned levels) {
        return bytesOf("<plist version=\"1.0\"><dict><key>a</key>" + basalt::test::repeated("<dict>", levels));
    };
    auto commented = [&](unsigned levels) {
        const std::string hidden = basalt::test::repeated("<array>", levels);
        return bytesOf("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                       "<!-- " +
                       hidden + " --><key>a</key><string>ok<![CDATA[" + hidden + "]]></string></dict></plist>");
    };
    const Case cases[] = {
        {"binary, 100 levels", nestedBinary(100, 1), true, 99},
        {"binary, shared twice per level, 12 levels", nestedBinary(12, 2), true, 11},
        {"binary, 300 levels", nestedBinary(300, 1), true, -1},
        {"binary, 200000 levels", nestedBinary(200000, 1), true, -1},
        {"binary, shared twice per level, 60 levels", nestedBinary(60, 2), true, -1},
        {"binary, shared 15 times per level, 8 levels", nestedBinary(8, 15), true, -1},
        {"binary, a cycle", nestedBinary(5, 1, true), true, -1},
        // Shared strings and data: counted once for every reference. Three
        // levels of 150 references to 1,000 bytes are 3.4 GB from 3 KB.
        {"binary, 150 references per level to 1,000 bytes, 2 levels", nestedBinary(2, 150, false, {0x5, 1000}), true,
         1},
        {"binary, 150 references per level to 1,000 bytes, 3 levels", nestedBinary(3, 150, false, {0x5, 1000}), true,
         -1},
        {"binary, 150 references per level to 4,000 bytes of data, 2 levels", nestedBinary(2, 150, false, {0x4, 4000}),
         true, -1},
        // Each value is a node of the tree too: 4 M one-byte strings, within
        // the count of values, are half a gigabyte.
        {"binary, 160 references per level to 1 byte, 3 levels", nestedBinary(3, 160, false, {0x5, 1}), true, -1},
        // tinyxml2 reads 100 levels of elements, <plist>, the dictionary
        // and the string's text among them.
        {"xml, 95 levels", xmlBytes(95), false, 95},
        // Past it, the entry of the root dictionary is dropped alone, its
        // content cut before tinyxml2 reads the text, however deep: deep
        // enough to overflow a recursive clean-up, or never closed (the
        // text is then refused).
        {"xml, 96 levels", xmlBytes(96), false, -2},
        {"xml, 300 levels", xmlBytes(300), false, -2},
        {"xml, 50000 levels", xmlBytes(50000), false, -2},
        {"xml, 200000 levels", xmlBytes(200000), false, -2},
        {"xml, 200000 levels never closed", unclosed(200000), false, -1},
        // An instruction closed by its own '?' once hid everything after it
        // from the count.
        {"xml, 200000 levels after \"<?>\"", bytesOf("<?>" + nestedXml(200000)), false, -1},
        // Markup the parser skips does not count.
        {"xml, 300 levels inside a comment", commented(300), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("nested.plist");
        ASSERT_TRUE(basalt::test::writeBytes(path, c.bytes));
        CCArray* array = files()->createCCArrayWithContentsOfFile(path);
        ASSERT_NE(nullptr, array);
        CCDictionary* dict = files()->createCCDictionaryWithContentsOfFile(path);
        if (c.depth == -2) {
            EXPECT_EQ(0u, array->count());
            ASSERT_NE(nullptr, dict);
            EXPECT_EQ(0u, dict->count());
        } else if (c.depth < 0) {
            EXPECT_EQ(0u, array->count());
            EXPECT_EQ(nullptr, dict);
        } else if (c.array) {
            ASSERT_GE(array->count(), 1u);
            EXPECT_EQ(c.depth, arrayDepth(array->objectAtIndex(0)));
        } else {
            ASSERT_NE(nullptr, dict);
            EXPECT_EQ(c.depth, arrayDepth(dict->objectForKey("a")));
        }
        if (dict) {
            dict->release();
        }
        array->release();
    }
}

// The parser builds every element before the values' own bounds apply:
// 4 M empty elements (16 MB) once took 600 MB. Past 256 Ki elements a list
// is refused before it is parsed, and past 16 MiB a file before it is read,
// each in one line naming the file and the bound. (The scan's count at the
// bound is the SAX parser's test; a list that long takes seconds to map
// under the sanitizers.)
TEST_F(PropertyListTest, XmlListsOfTooManyElementsOrFilesTooLargeAreRefused)
{
    // <plist>, <array> and n values.
    auto values = [](size_t n) {
        return "<plist version=\"1.0\"><array>" + basalt::test::repeated("<true/>", n) + "</array></plist>";
    };
    struct Case
    {
        const char* what;
        std::string text;
        const char* refusal;
        // Not 0: the file is the text's head and tail this many bytes apart,
        // the bytes between a hole of the file system, for a file refused
        // from its size.
        size_t sparseBytes = 0;
        std::string tail;
    };
    const Case cases[] = {
        {"256 Ki elements and one more", values(kMaxXmlElements - 1), "more than 262144 elements", 0, ""},
        {"16 MiB and one byte", "<plist version=\"1.0\"><array><string>", "larger than the 16777216 bytes taken",
         kMaxXmlFileBytes + 1, "</string></array></plist>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("many.plist");
        ASSERT_TRUE(c.sparseBytes ? basalt::test::writeSparseText(path, c.text, c.sparseBytes, c.tail)
                                  : basalt::test::writeText(path, c.text));
        CCArray* array = nullptr;
        const std::vector<std::string> lines = basalt::test::loggedLines(
            [&] { array = files()->createCCArrayWithContentsOfFile(path); });
        ASSERT_NE(nullptr, array);
        EXPECT_EQ(0u, array->count());
        array->release();
        ASSERT_EQ(1u, lines.size());
        EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.refusal), std::string::npos) << lines[0];
    }
}

TEST_F(PropertyListTest, WritingKeepsStringsArraysAndDictionariesAndReportsFailure)
{
    CCDictionary* dict = new CCDictionary();
    dict->setObject(CCString::create("hello"), "greeting");
    dict->setObject(CCInteger::create(5), "count");  // not a property-list value here
    CCDictionary* inner = CCDictionary::create();
    inner->setObject(CCString::create("v"), "k");
    dict->setObject(inner, "inner");
    CCArray* list = CCArray::create();
    list->addObject(CCString::create("first"));
    list->addObject(CCInteger::create(2));
    CCArray* sub = CCArray::create();
    sub->addObject(CCString::create("deep"));
    list->addObject(sub);
    list->addObject(CCDictionary::create());
    dict->setObject(list, "list");

    const std::string path = dir.file("written.plist");
    ASSERT_TRUE(files()->writeToFile(dict, path));

    CCDictionary* back = files()->createCCDictionaryWithContentsOfFile(path);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(3u, back->count());
    EXPECT_EQ("hello", text(back->objectForKey("greeting")));
    EXPECT_EQ(nullptr, back->objectForKey("count"));
    CCDictionary* innerBack = dynamic_cast<CCDictionary*>(back->objectForKey("inner"));
    ASSERT_NE(nullptr, innerBack);
    EXPECT_EQ("v", text(innerBack->objectForKey("k")));
    CCArray* listBack = dynamic_cast<CCArray*>(back->objectForKey("list"));
    ASSERT_NE(nullptr, listBack);
    ASSERT_EQ(3u, listBack->count());
    EXPECT_EQ("first", text(listBack->objectAtIndex(0)));
    EXPECT_NE(nullptr, dynamic_cast<CCArray*>(listBack->objectAtIndex(1)));
    EXPECT_NE(nullptr, dynamic_cast<CCDictionary*>(listBack->objectAtIndex(2)));
    back->release();

    // Failures are reported and leave an existing file as it was.
    std::vector<unsigned char> before = basalt::test::readBytes(path);
    EXPECT_FALSE(files()->writeToFile(dict, dir.file("no/such/folder/x.plist")));
    EXPECT_FALSE(files()->writeToFile(dict, dir.path()));
    EXPECT_FALSE(files()->writeToFile(nullptr, path));
    EXPECT_TRUE(before == basalt::test::readBytes(path));
    dict->release();
}

namespace {

std::string bytesOf(CCObject* object)
{
    CCString* s = dynamic_cast<CCString*>(object);
    return s ? s->m_sString : std::string("<not a string>");
}

}  // namespace

// A raw zero byte in XML text, U+0000 in a binary UTF-16 string: both
// once aborted the process inside the library's string getter. The binary
// form keeps every character; the XML form cannot hold the character, and
// tinyxml2 reads a text only up to a zero byte: the file is refused rather
// than read cut.
TEST_F(PropertyListTest, StringsHoldingAZeroCharacterReadWholeOrNot)
{
    CCDictionary* binary = files()->createCCDictionaryWithContentsOfFile(
        test::fixtureFile("plist-crashes/string-zero-utf16.bplist"));
    ASSERT_NE(nullptr, binary);
    EXPECT_EQ(std::string("a\0b", 3), bytesOf(binary->objectForKey("name")));
    EXPECT_EQ("ok", bytesOf(binary->objectForKey("plain")));
    binary->release();

    const std::string path = test::fixtureFile("plist-crashes/string-zero-byte.plist");
    CCDictionary* xml = nullptr;
    const std::vector<std::string> lines = basalt::test::loggedLines(
        [&] { xml = files()->createCCDictionaryWithContentsOfFile(path); });
    EXPECT_EQ(nullptr, xml);
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find("a zero byte")) << lines[0];
}

TEST_F(PropertyListTest, BinaryKeysHoldingAZeroCharacterAreRefused)
{
    // The library cannot hand out such a key without aborting, and the
    // engine's own limit walk once asked it to.
    const std::string path = test::fixtureFile("plist-crashes/key-zero-utf16.bplist");
    EXPECT_EQ(nullptr, files()->createCCDictionaryWithContentsOfFile(path));
    CCArray* array = files()->createCCArrayWithContentsOfFile(path);
    ASSERT_NE(nullptr, array);
    EXPECT_EQ(0u, array->count());
    array->release();

    std::vector<unsigned char> bytes = basalt::test::readBytes(path);
    std::string reason;
    EXPECT_EQ(nullptr, ccPropertyListFromMemory(reinterpret_cast<const char*>(bytes.data()), bytes.size(), &reason));
    EXPECT_NE(std::string::npos, reason.find("zero character")) << reason;
}

namespace {

// The value under key of a parsed dictionary, NULL when none.
plist_t itemOf(plist_t dict, const char* key)
{
    return dict && plist_get_node_type(dict) == PLIST_DICT ? plist_dict_get_item(dict, key) : nullptr;
}

std::vector<unsigned char> utf16Object(const std::vector<unsigned short>& units)
{
    std::vector<unsigned char> bytes;
    basalt::test::appendMarker(bytes, 0x6, units.size());
    for (unsigned short unit : units) basalt::test::appendBigEndian(bytes, unit, 2);
    return bytes;
}

}  // namespace

// The parser reads a binary file's 8-bit string up to its first zero byte,
// where it reads the UTF-16 form whole: "ab\0cd" was read as "ab", a value
// cut with nothing said. Either form is read whole, the 8-bit one as
// Latin-1 text, wherever the string stands: a dictionary's value, an
// array's item, a value in a dictionary in an array; the zero at the start,
// amid or at the end.
TEST_F(PropertyListTest, BinaryStringsHoldingAZeroAreReadWholeAtAnyDepth)
{
    const struct
    {
        const char* what;
        std::string stored;
        std::string read;  // 8-bit form; UTF-16 reads the units' UTF-8
    } places[] = {
        {"at the start", std::string("\0cd", 3), std::string("\0cd", 3)},
        {"amid", std::string("ab\0cd", 5), std::string("ab\0cd", 5)},
        {"at the end", std::string("abc\0", 4), std::string("abc\0", 4)},
        {"beside a byte past ASCII", std::string("\xE9\0", 2), std::string("\xC3\xA9\0", 3)},
        {"long, its count after the marker", std::string(40, 'x') + std::string("\0", 1),
         std::string(40, 'x') + std::string("\0", 1)},
    };
    enum class Depth {
        Value,
        Item,
        InADictInAnArray
    };
    for (bool utf16 : {false, true}) {
        SCOPED_TRACE(utf16 ? "UTF-16" : "8-bit");
        for (const auto& place : places) {
            SCOPED_TRACE(place.what);
            for (Depth depth : {Depth::Value, Depth::Item, Depth::InADictInAnArray}) {
                SCOPED_TRACE(static_cast<int>(depth));
                // 0 the root {plain: 3, name: 4}; 5 the string; 6 "inner";
                // 7 {inner: 5}; 8 "ok".
                const std::vector<unsigned char> string = basalt::test::stringObject(place.stored, utf16);
                std::vector<unsigned char> value = depth == Depth::Value  ? string
                                                   : depth == Depth::Item ? basalt::test::arrayObject({5})
                                                                          : basalt::test::arrayObject({7});
                const std::vector<unsigned char> bytes = basalt::test::binaryOfObjects(
                    {basalt::test::dictObject({{1, 8}, {2, 4}}),
                     basalt::test::stringObject("plain", false),
                     basalt::test::stringObject("name", false),
                     {},
                     value,
                     string,
                     basalt::test::stringObject("inner", false),
                     basalt::test::dictObject({{6, 5}}),
                     basalt::test::stringObject("ok", false)});
                std::string why;
                plist_t root = ccPropertyListFromMemory(reinterpret_cast<const char*>(bytes.data()), bytes.size(),
                                                        &why);
                ASSERT_NE(nullptr, root) << why;
                plist_t node = itemOf(root, "name");
                if (depth != Depth::Value) node = node ? plist_array_get_item(node, 0) : nullptr;
                if (depth == Depth::InADictInAnArray) node = itemOf(node, "inner");
                ASSERT_NE(nullptr, node);
                std::string expected = place.read;
                if (utf16) {
                    // Each stored byte is a unit: past ASCII, two bytes of UTF-8.
                    expected.clear();
                    for (unsigned char c : place.stored) {
                        if (c < 0x80) {
                            expected += static_cast<char>(c);
                        } else {
                            expected += static_cast<char>(0xC0 | c >> 6);
                            expected += static_cast<char>(0x80 | (c & 0x3F));
                        }
                    }
                }
                EXPECT_EQ(expected, ccPropertyListString(node));
                EXPECT_EQ("ok", ccPropertyListString(itemOf(root, "plain")));
                plist_free(root);
            }
        }
    }
}

// A key holding a zero character, in either binary form, at the root or in
// a nested dictionary: the UTF-16 one made a key the library's getter
// aborts on, the 8-bit one a key cut at the zero. The file is refused.
TEST_F(PropertyListTest, BinaryKeysHoldingAZeroInEitherFormAreRefused)
{
    const std::string zeroKey("a\0b", 3);
    const struct
    {
        const char* what;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"8-bit, at the root", basalt::test::binaryDictOf({{"plain", basalt::test::integerObject(1)},
                                                           {zeroKey, basalt::test::integerObject(2)}})},
        {"8-bit, nested",
         basalt::test::binaryOfObjects({basalt::test::dictObject({{1, 2}}), basalt::test::stringObject("inner", false),
                                        basalt::test::dictObject({{3, 4}}), basalt::test::stringObject(zeroKey, false),
                                        basalt::test::integerObject(2)})},
        {"UTF-16, at the root",
         basalt::test::binaryOfObjects(
             {basalt::test::dictObject({{1, 2}}), utf16Object({'a', 0, 'b'}), basalt::test::integerObject(2)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string reason;
        plist_t root = ccPropertyListFromMemory(reinterpret_cast<const char*>(c.bytes.data()), c.bytes.size(), &reason);
        EXPECT_EQ(nullptr, root);
        plist_free(root);
        EXPECT_NE(std::string::npos, reason.find("zero character")) << reason;
    }
}

namespace {

bool ownPrefix(const char* key)
{
    return std::strncmp(key, "own", 3) == 0;
}

}  // namespace

// With a root-key filter, the root dictionary holds the kept entries alone.
// In the binary form the others are never built nor counted against the
// limits: a file whose other values share one string past the expansion
// bound, or refer in a cycle or to no object, still gives the kept ones,
// which it refused whole without the filter. A kept key named twice keeps
// its last entry, as the XML form reads it; a UTF-16 key is asked as its UTF-8
// text, one with a lone surrogate is no text and not kept; a kept 8-bit
// string holding a zero is read whole. Without a dictionary root the filter
// keeps everything.
TEST_F(PropertyListTest, ARootKeyFilterBuildsOnlyTheKeptEntries)
{
    using basalt::test::arrayObject;
    using basalt::test::dictObject;
    using basalt::test::integerObject;
    using basalt::test::stringObject;
    const std::string xmlStart = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
    struct Case
    {
        const char* what;
        std::vector<unsigned char> bytes;
        bool wholeRead;                                         // the file read without the filter
        std::vector<std::pair<std::string, std::string>> kept;  // in order: key, string or integer read
    };
    // A shared string of 64 KiB under 1,100 other keys: 72 MB read whole.
    std::vector<std::vector<unsigned char>> shared = {{}, stringObject("own1", false), integerObject(1)};
    std::vector<std::pair<unsigned long long, unsigned long long>> sharedItems = {{1, 2}};
    for (unsigned n = 0; n < 1100; ++n) {
        sharedItems.emplace_back(shared.size(), 3 + 1100);
        shared.push_back(stringObject("k" + std::to_string(n), false));
    }
    shared.push_back(stringObject(std::string(65536, 's'), false));
    sharedItems.emplace_back(shared.size(), 2);
    shared.push_back(stringObject("ownLast", false));
    shared[0] = dictObject(sharedItems);
    const std::string xml = xmlStart +
                            "<dict><key>other</key><string>x</string><key>own1</key><integer>1</integer>"
                            "<key>else</key><array><integer>2</integer></array><key>ownB</key><string>b</string>"
                            "</dict></plist>\n";
    const Case cases[] = {
        {"others sharing a string past the expansion bound",
         basalt::test::binaryOfObjects(shared),
         false,
         {{"own1", "1"}, {"ownLast", "1"}}},
        {"another value in a cycle",
         basalt::test::binaryOfObjects({dictObject({{1, 2}, {3, 4}}), stringObject("own1", false), integerObject(7),
                                        stringObject("k", false), arrayObject({4})}),
         false,
         {{"own1", "7"}}},
        {"another value referring to no object",
         basalt::test::binaryOfObjects(
             {dictObject({{3, 2}, {1, 99}}), stringObject("k", false), integerObject(7), stringObject("own1", false)}),
         false,
         {{"own1", "7"}}},
        {"a kept key named twice",
         basalt::test::binaryDictOf({{"own1", integerObject(1)}, {"k", integerObject(2)}, {"own1", integerObject(5)}}),
         true,
         {{"own1", "5"}}},
        {"UTF-16 keys",
         basalt::test::binaryOfObjects({dictObject({{1, 4}, {2, 4}, {3, 4}}), utf16Object({'o', 'w', 'n', 0xE9}),
                                        utf16Object({'o', 'w', 'n', 0xD800}), utf16Object({'k'}), integerObject(3)}),
         true,
         {{"own\xC3\xA9", "3"}}},
        {"a kept string holding a zero",
         basalt::test::binaryDictOf({{"k", stringObject(std::string("x\0y", 3), false)},
                                     {"own1", stringObject(std::string("a\0b", 3), false)}}),
         true,
         {{"own1", std::string("a\0b", 3)}}},
        {"XML", std::vector<unsigned char>(xml.begin(), xml.end()), true, {{"own1", "1"}, {"ownB", "b"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const char* data = reinterpret_cast<const char*>(c.bytes.data());
        plist_t whole = ccPropertyListFromMemory(data, c.bytes.size());
        EXPECT_EQ(c.wholeRead, whole != nullptr);
        plist_free(whole);
        std::string why;
        plist_t root = ccPropertyListFromMemory(data, c.bytes.size(), &why, &ownPrefix);
        ASSERT_NE(nullptr, root) << why;
        std::vector<std::pair<std::string, std::string>> read;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(root, &it);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(root, it, &key, &value);
            if (!value) break;
            uint64_t number = 0;
            if (plist_get_node_type(value) == PLIST_UINT) plist_get_uint_val(value, &number);
            read.emplace_back(key, plist_get_node_type(value) == PLIST_STRING ? ccPropertyListString(value)
                                                                              : std::to_string(number));
            std::free(key);
        }
        std::free(it);
        EXPECT_EQ(c.kept, read);
        plist_free(root);
    }
    // Any other root is whole.
    const std::vector<unsigned char> array = nestedBinary(3, 2);
    plist_t root = ccPropertyListFromMemory(reinterpret_cast<const char*>(array.data()), array.size(), nullptr,
                                            &ownPrefix);
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(2u, plist_array_get_size(root));
    plist_free(root);
}

namespace {

// The filter of the app's score and "own" keys, counting what it is asked.
size_t s_keyQuestions = 0;
bool scoreOrOwn(const char* key)
{
    ++s_keyQuestions;
    return std::strcmp(key, "vorkeshkey") == 0 || ownPrefix(key);
}

}  // namespace

// A binary root dictionary may name one key object for every entry. The
// filter is asked once per key object, never per entry: asked per entry, a
// file of 262,000 entries naming one key of half a megabyte (1 MB) took
// minutes, in either string form. A kept key named for every entry keeps
// its last value alone, where all of them were built (past the expansion
// bound at 262,000: the file refused). Many objects standing at one key's
// offset are read each once, and refused as their reading passes the
// expansion bound, where they took minutes.
TEST_F(PropertyListTest, ARootKeyFilterAsksEachKeyObjectOnce)
{
    using basalt::test::storeNamingOneKey;
    const struct
    {
        const char* what;
        std::vector<unsigned char> bytes;
        size_t questions;  // at most
        std::vector<std::pair<std::string, unsigned>> kept;
    } cases[] = {
        {"4,000 entries, an 8-bit key of 4,000 bytes",
         storeNamingOneKey(4000, std::string(4000, 'k'), false, 7, 9),
         2,
         {{"vorkeshkey", 7}}},
        {"262,000 entries, an 8-bit key of 516,000 bytes",
         storeNamingOneKey(262000, std::string(516000, 'k'), false, 7, 9),
         2,
         {{"vorkeshkey", 7}}},
        {"262,000 entries, a UTF-16 key of 262,000 units",
         storeNamingOneKey(262000, std::string(262000, 'k'), true, 7, 9),
         2,
         {{"vorkeshkey", 7}}},
        {"a kept key, 8-bit, named by 4,000 entries",
         storeNamingOneKey(4000, "ownScore", false, 7, 9),
         2,
         {{"vorkeshkey", 7}, {"ownScore", 9}}},
        {"a kept key, UTF-16, named by 262,000 entries",
         storeNamingOneKey(262000, "ownScore", true, 7, 9),
         2,
         {{"vorkeshkey", 7}, {"ownScore", 9}}},
        {"the score's own key named by 262,000 entries",
         storeNamingOneKey(262000, "vorkeshkey", false, 7, 9),
         2,
         {{"vorkeshkey", 9}}},
        {"100,000 objects at one 8-bit key's offset of 256 KiB",
         storeNamingOneKey(100000, std::string(262144, 'k'), false, 7, 9, true),
         100001,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s_keyQuestions = 0;
        std::string why;
        plist_t root = ccPropertyListFromMemory(reinterpret_cast<const char*>(c.bytes.data()), c.bytes.size(), &why,
                                                &scoreOrOwn);
        EXPECT_LE(s_keyQuestions, c.questions);
        if (c.kept.empty()) {
            EXPECT_EQ(nullptr, root);
            EXPECT_NE(std::string::npos, why.find("the root's keys take more than 64 MiB")) << why;
            // Read at most past the bound: a key of 256 KiB 257 times.
            EXPECT_LE(s_keyQuestions, 257u);
            plist_free(root);
            continue;
        }
        if (!root) {
            ADD_FAILURE() << why;
            continue;
        }
        std::vector<std::pair<std::string, unsigned>> read;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(root, &it);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(root, it, &key, &value);
            if (!value) break;
            uint64_t number = 0;
            plist_get_uint_val(value, &number);
            read.emplace_back(key, static_cast<unsigned>(number));
            std::free(key);
        }
        std::free(it);
        EXPECT_EQ(c.kept, read);
        plist_free(root);
    }
}

// Every input the fuzzers found to crash or hang the reader, kept: each
// loads through the engine and fails (or reads) cleanly.
TEST_F(PropertyListTest, FilesThatOnceCrashedTheReaderLoadCleanly)
{
    for (const std::string& path : basalt::test::filesIn(test::fixtureFile("plist-crashes"))) {
        SCOPED_TRACE(path);
        if (CCDictionary* dict = files()->createCCDictionaryWithContentsOfFile(path)) {
            dict->release();
        }
        CCArray* array = files()->createCCArrayWithContentsOfFile(path);
        ASSERT_NE(nullptr, array);
        array->release();
    }
}

namespace {

std::string xmlOf(plist_t node)
{
    if (!node) return "<null>";
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(node, &xml, &length);
    std::string text(xml, length);
    plist_to_xml_free(xml);
    return text;
}

std::string binOf(plist_t node)
{
    char* bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &bin, &length);
    std::string bytes(bin, length);
    plist_to_bin_free(bin);
    return bytes;
}

plist_t readList(const std::string& bytes, std::string* why = nullptr)
{
    return ccPropertyListFromMemory(bytes.data(), bytes.size(), why);
}

// The deepest nesting of a parsed tree, the root one level, walked without
// recursion.
int treeDepth(plist_t root)
{
    int deepest = 0;
    std::vector<std::pair<plist_t, int>> pending{{root, 1}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        if (plist_get_node_type(node) == PLIST_ARRAY) {
            for (uint32_t i = 0; i < plist_array_get_size(node); ++i) {
                pending.push_back({plist_array_get_item(node, i), depth + 1});
            }
        } else if (plist_get_node_type(node) == PLIST_DICT) {
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            for (plist_t child = nullptr; it;) {
                plist_dict_next_item(node, it, nullptr, &child);
                if (!child) break;
                pending.push_back({child, depth + 1});
            }
            std::free(it);
        }
    }
    return deepest;
}

// An integer past the signed range as the library holds one it reads from
// text (16 bytes, written back unsigned): only its binary reader makes one.
plist_t bigUnsigned(uint64_t value)
{
    std::vector<char> bytes{'b', 'p', 'l', 'i', 's', 't', '0', '0', 0x14, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int shift = 56; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>(value >> shift));
    bytes.push_back(8);
    const char trailer[32] = {0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1,
                              0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 25};
    bytes.insert(bytes.end(), trailer, trailer + 32);
    plist_t node = nullptr;
    plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &node);
    return node;
}

std::string inPlist(const std::string& value)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + value + "</plist>";
}

}  // namespace

// Every property list the project ships or its tests hold (XML ones, any
// name) reads as libplist's XML reader reads it: that reader, on these
// trusted files only, is the reference.
TEST(PropertyListXmlTest, ShippedAndTestListsReadAsTheLibraryReadThem)
{
    namespace fs = std::filesystem;
    const fs::path source = fs::path(basalt::test::sourceResources()).parent_path();
    size_t compared = 0;
    for (const char* folder : {"resources", "tests"}) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source / folder)) {
            const std::string path = entry.path().string();
            // Fixtures kept for the crashes they once caused are no lists.
            if (!entry.is_regular_file() || entry.file_size() > kMaxXmlFileBytes ||
                path.find("crashes") != std::string::npos) {
                continue;
            }
            const std::vector<unsigned char> bytes = basalt::test::readBytes(path);
            const std::string text(bytes.begin(), bytes.end());
            const std::string head = text.substr(0, 512);
            // Lists under other names: XML files whose document is a list.
            const bool xmlList = head.compare(0, 5, "<?xml") == 0 && head.find("<plist") != std::string::npos;
            if (!xmlList && entry.path().extension() != ".plist") continue;
            if (text.compare(0, 8, "bplist00") == 0) continue;
            SCOPED_TRACE(path);
            plist_t expected = nullptr;
            plist_from_xml(text.data(), static_cast<uint32_t>(text.size()), &expected);
            ASSERT_NE(nullptr, expected);
            std::string why;
            plist_t root = readList(text, &why);
            EXPECT_NE(nullptr, root) << why;
            EXPECT_EQ(xmlOf(expected), xmlOf(root));
            plist_free(expected);
            plist_free(root);
            ++compared;
        }
    }
    EXPECT_GE(compared, 12u);
}

// Lists of every kind of value, written by the library in both forms and by
// hand in other XML shapes (entities, CDATA, comments, no <plist>), read the
// same.
TEST(PropertyListXmlTest, GeneratedListsReadTheSameInEveryForm)
{
    using basalt::test::repeated;
    struct Case
    {
        const char* what;
        std::function<plist_t()> make;
        std::vector<std::string> handWritten;  // whole texts
    };
    auto nested = [](int levels) {
        plist_t root = plist_new_array();
        plist_t inner = root;
        for (int i = 1; i < levels - 1; ++i) {
            plist_t next = plist_new_array();
            plist_array_append_item(inner, next);
            inner = next;
        }
        plist_array_append_item(inner, plist_new_string("deep"));
        return root;
    };
    const std::string quirky = "a&b<c>d\"e'f";
    const Case cases[] = {
        {"every kind in a dictionary",
         [] {
             plist_t dict = plist_new_dict();
             plist_dict_set_item(dict, "string", plist_new_string("Caf\xC3\xA9"));
             plist_dict_set_item(dict, "integer", plist_new_uint(42));
             plist_dict_set_item(dict, "real", plist_new_real(0.1));
             plist_dict_set_item(dict, "true", plist_new_bool(1));
             plist_dict_set_item(dict, "false", plist_new_bool(0));
             plist_dict_set_item(dict, "date", plist_new_date(420631200, 0));
             plist_dict_set_item(dict, "data", plist_new_data("\x00\x01\x02", 3));
             plist_t array = plist_new_array();
             plist_array_append_item(array, plist_new_dict());
             plist_array_append_item(array, plist_new_array());
             plist_array_append_item(array, plist_new_string(""));
             plist_dict_set_item(dict, "array", array);
             return dict;
         },
         {inPlist("<dict>\n\t<key>string</key>\t<string>Caf&#233;</string><key>integer</key><integer> 0x2a "
                  "</integer><key>real</key><real>1e-1</real><key>true</key><true/><key>false</key><false></false>"
                  "<key>date</key><date>2014-05-01T10:00:00Z</date><key>data</key><data>\n\tAAEC\n</data>"
                  "<key>array</key><array><dict/><array></array><string/></array></dict>"),
          "<dict><key>string</key><string>Caf\xC3\xA9</string><key>integer</key><integer>42</integer><key>real</key>"
          "<real>0.1</real><key>true</key><true/><key>false</key><false/><key>date</key><date>2014-05-01T10:00:00Z"
          "</date><key>data</key><data>AAEC</data><key>array</key><array><dict/><array/><string></string></array>"
          "</dict>"}},
        {"integers at the ends of both ranges",
         [] {
             plist_t array = plist_new_array();
             plist_array_append_item(array, plist_new_uint(static_cast<uint64_t>(INT64_MIN)));
             plist_array_append_item(array, plist_new_uint(INT64_MAX));
             plist_array_append_item(array, bigUnsigned(static_cast<uint64_t>(INT64_MAX) + 1));
             plist_array_append_item(array, bigUnsigned(UINT64_MAX));
             plist_array_append_item(array, plist_new_uint(static_cast<uint64_t>(-1)));
             plist_array_append_item(array, plist_new_uint(0));
             return array;
         },
         {inPlist("<array><integer>-9223372036854775808</integer><integer>+9223372036854775807</integer>"
                  "<integer>9223372036854775808</integer><integer>0xffffffffffffffff</integer>"
                  "<integer>-1</integer><integer/></array>")}},
        {"reals",
         [] {
             plist_t array = plist_new_array();
             for (double value : {0.5, -1.5e300, 0.1, 4.9406564584124654e-324, 1.0 / 0.0, -1.0 / 0.0}) {
                 plist_array_append_item(array, plist_new_real(value));
             }
             return array;
         },
         {inPlist("<array><real>.5</real><real>-1.5e300</real><real> 0.1\n</real><real>4.9406564584124654e-324"
                  "</real><real>+infinity</real><real>-inf</real></array>")}},
        {"dates",
         [] {
             plist_t array = plist_new_array();
             for (int32_t seconds : {0, 420631200, -978307200, INT32_MIN, INT32_MAX}) {
                 plist_array_append_item(array, plist_new_date(seconds, 0));
             }
             return array;
         },
         {inPlist("<array><date>2001-01-01T00:00:00Z</date><date>2014-05-01T10:00:00.25Z</date><date>"
                  "1970-01-01T00:00:00</date><date>1932-12-13T20:45:52Z</date><date> 2069-01-19T03:14:07Z</date>"
                  "</array>")}},
        {"data",
         [] {
             plist_t array = plist_new_array();
             const std::string bytes(200, '\xA5');
             for (size_t length : {0, 1, 2, 3, 200}) {
                 plist_array_append_item(array, plist_new_data(bytes.data(), length));
             }
             return array;
         },
         {inPlist("<array><data></data><data>pQ==</data><data>p a U =</data><data>\npaWl\n</data><data>" +
                  repeated("paWl\n", 66) + "pa\tU=</data></array>")}},
        {"strings with entities, CDATA and comments",
         [quirky] {
             plist_t array = plist_new_array();
             plist_array_append_item(array, plist_new_string(quirky.c_str()));
             plist_array_append_item(array, plist_new_string("&#0;"));
             return array;
         },
         {inPlist("<array><string>a&amp;b&lt;c&gt;d&quot;e&apos;f</string><string><![CDATA[&#0;]]></string>"
                  "</array>"),
          inPlist("<array><string><![CDATA[a&b<c>]]>d\"e'f</string><string>&amp;#0;</string></array>"),
          inPlist("<array><!-- a comment --><string>a&#38;b<!-- &#0; -->&#x3c;c&#62;d\"e'f</string>"
                  "<string>&#x26;#0;</string></array>"),
          "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"x\"><array><string>a&amp;b&lt;c>d\"e'f"
          "</string><string>&amp;#0;</string></array>"}},
        {"a key named twice keeps its first place and its last value",
         [] {
             plist_t dict = plist_new_dict();
             plist_dict_set_item(dict, "a", plist_new_uint(1));
             plist_dict_set_item(dict, "b", plist_new_uint(2));
             plist_dict_set_item(dict, "a", plist_new_uint(3));
             return dict;
         },
         {inPlist("<dict><key>a</key><integer>1</integer><key>b</key><integer>2</integer><key>a</key>"
                  "<integer>3</integer></dict>")}},
        {"nesting at the bound", [nested] { return nested(97); }, {}},
        {"a string alone", [] { return plist_new_string("alone"); }, {"<string>alone</string>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plist_t value = c.make();
        const std::string expected = xmlOf(value);
        plist_t fromXml = readList(expected);
        EXPECT_EQ(expected, xmlOf(fromXml));
        plist_t fromBinary = readList(binOf(value));
        EXPECT_EQ(expected, xmlOf(fromBinary));
        for (const std::string& text : c.handWritten) {
            SCOPED_TRACE(text.substr(0, 200));
            std::string why;
            plist_t handRead = readList(text, &why);
            EXPECT_EQ(expected, xmlOf(handRead)) << why;
            plist_free(handRead);
        }
        plist_free(fromXml);
        plist_free(fromBinary);
        plist_free(value);
    }
}

// A character reference tinyxml2 decodes to U+0000 would cut the text it
// stands in: the value holding it is dropped (a root value: the list, which
// holds nothing else). Where the reference is no reference (CDATA, a
// comment, an attribute, an uppercase X) it reads as what it is.
TEST(PropertyListXmlTest, AReferenceToZeroDropsItsValueAndNothingIsReadCut)
{
    struct Case
    {
        const char* what;
        std::string text;
        const char* string;  // the first string read; NULL: refused
    };
    const Case cases[] = {
        {"decimal", inPlist("<string>a&#0;b</string>"), nullptr},
        {"hexadecimal", inPlist("<string>a&#x0;b</string>"), nullptr},
        {"leading zeros", inPlist("<string>a&#00;b</string>"), nullptr},
        {"hexadecimal leading zeros", inPlist("<string>a&#x0000;b</string>"), nullptr},
        {"a hexadecimal value wrapping to zero", inPlist("<string>a&#x100000000;b</string>"), nullptr},
        {"at the end of the text", inPlist("<string>a&#0;</string>"), nullptr},
        {"a raw zero byte", std::string(inPlist("<string>a")) + '\0' + "b</string></plist>", nullptr},
        {"inside CDATA it is text", inPlist("<string><![CDATA[a&#0;b]]></string>"), "a&#0;b"},
        {"in a comment it is nothing", inPlist("<string>a<!-- &#0; -->b</string>"), "ab"},
        {"in an attribute, which is not read", "<plist version=\"&#0;\"><string>ab</string></plist>", "ab"},
        {"an uppercase X is no reference", inPlist("<string>a&#X0;b</string>"), "a&#X0;b"},
        {"one", inPlist("<string>a&#1;b</string>"),
         "a\x01"
         "b"},
        {"without its semicolon", inPlist("<string>a&#0 b</string>"), "a&#0 b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        plist_t root = readList(c.text, &why);
        if (!c.string) {
            EXPECT_EQ(nullptr, root);
            EXPECT_TRUE(why.find("U+0000") != std::string::npos || why.find("zero byte") != std::string::npos) << why;
        } else {
            ASSERT_NE(nullptr, root) << why;
            EXPECT_EQ(c.string, ccPropertyListString(root));
        }
        plist_free(root);
    }
    // Below the root, the value alone goes, with a note of it.
    const std::pair<std::string, const char*> nested[] = {
        {inPlist("<dict><key>k&#0;</key><string>v</string><key>ok</key><string>kept</string></dict>"), ""},
        {inPlist("<dict><key>ok</key><array><string>kept</string><string>&#0;</string></array></dict>"), "ok[1]"},
    };
    for (const auto& [text, path] : nested) {
        SCOPED_TRACE(text);
        CCPropertyListDrops drops;
        plist_t root = ccPropertyListFromMemory(text.data(), text.size(), nullptr, nullptr, &drops);
        ASSERT_NE(nullptr, root);
        plist_t ok = plist_dict_get_item(root, "ok");
        EXPECT_EQ("kept",
                  ccPropertyListString(plist_get_node_type(ok) == PLIST_ARRAY ? plist_array_get_item(ok, 0) : ok));
        EXPECT_EQ(1u, plist_dict_get_size(root));
        ASSERT_EQ(1u, drops.count);
        EXPECT_EQ(path, drops.first[0].path);
        EXPECT_NE(std::string::npos, drops.first[0].reason.find("U+0000")) << drops.first[0].reason;
        plist_free(root);
    }
}

// Stray bytes before, inside and after a tag's name, in start and end tags,
// followed by nesting far past the bound: the list is refused or read
// within the bound, never a crash. Among them the shapes that once hid
// 200,000 levels of arrays from the count before libplist built and freed
// them by recursion (1.4 MB), and a text of entities that cost libplist
// quadratic time.
TEST(PropertyListXmlTest, TagsHoldingStrayBytesAreRefusedOrReadNeverCrash)
{
    using basalt::test::repeated;
    auto deep = [](int levels) { return repeated("<array>", levels) + "<true/>" + repeated("</array>", levels); };
    const std::string bytes[] = {
        std::string(1, '\0'), "\"", "'", "<", ">", "/", "!", " ", "\t", "\n", "\x80", "\xff", "=", "?", "&"};
    std::vector<std::string> texts;
    for (const std::string& b : bytes) {
        for (const std::string& tag :
             {"<" + b + "string>x</string>", "<str" + b + "ing>x</string>", "<string" + b + ">x</string>",
              "<string>x</" + b + "string>", "<string>x</str" + b + "ing>", "<string>x</string" + b + ">",
              "<string>x</string" + b + " \">", "<string>x</string" + b + "><!-->"}) {
            texts.push_back("<plist><array>" + tag + deep(2000) + "</array></plist>");
        }
    }
    const std::string z(1, '\0');
    texts.push_back("<plist><array><string>x</string" + z + " \">" + deep(200000) + "\"></array></plist>");
    texts.push_back("<plist><array><string>x</string" + z + "><!-->" + deep(200000) + "--></array></plist>");
    texts.push_back("<plist><array><string>x</string ><!-->" + deep(200000) + "--></array></plist>");
    for (const std::string& text : texts) {
        SCOPED_TRACE(testing::PrintToString(text.substr(0, 40)));
        plist_t root = readList(text);
        if (root) {
            EXPECT_LE(treeDepth(root), 98);
        }
        plist_free(root);
    }
    // Entities cost their bytes: the text is read whole, hidden or not.
    for (const std::string& prefix : {std::string(), std::string("<string>x</string ><!-- -->")}) {
        std::string why;
        plist_t root = readList(inPlist("<array>" + prefix + "<string>" + repeated("&amp;", 400000) + "</string>" +
                                        "<string>" + repeated("&#", 200000) + "</string></array>"),
                                &why);
        ASSERT_NE(nullptr, root) << why;
        const size_t last = plist_array_get_size(root) - 1;
        EXPECT_EQ(std::string(400000, '&'), ccPropertyListString(plist_array_get_item(root, last - 1)));
        // As tinyxml2 reads it: the "&#" that ends the text loses its '&'.
        EXPECT_EQ(repeated("&#", 199999) + "#", ccPropertyListString(plist_array_get_item(root, last)));
        plist_free(root);
    }
}

namespace {

bool keepsKeep(const char* key)
{
    return std::strncmp(key, "keep", 4) == 0;
}

}  // namespace

// A read keeping some root keys is the whole read without the others, in
// both forms; in the XML form the others are never made into values, so a
// value there that does not read does not refuse the list. Keys below the
// root are all kept, and a root of another kind is read whole.
TEST(PropertyListXmlTest, AReadKeepingSomeRootKeysKeepsThoseAlone)
{
    plist_t whole = plist_new_dict();
    plist_dict_set_item(whole, "keep1", plist_new_uint(1));
    plist_t dropped = plist_new_array();
    for (int i = 0; i < 1000; ++i) plist_array_append_item(dropped, plist_new_string("gone"));
    plist_dict_set_item(whole, "drop", dropped);
    plist_t inner = plist_new_dict();
    plist_dict_set_item(inner, "dropped below the root? no", plist_new_bool(1));
    plist_dict_set_item(whole, "keep2", inner);
    plist_t expected = plist_new_dict();
    plist_dict_set_item(expected, "keep1", plist_new_uint(1));
    plist_dict_set_item(expected, "keep2", plist_copy(inner));
    std::string xml = xmlOf(whole);
    for (const std::string& text : {xml, binOf(whole)}) {
        plist_t kept = ccPropertyListFromMemory(text.data(), text.size(), nullptr, keepsKeep);
        EXPECT_EQ(xmlOf(expected), xmlOf(kept));
        plist_free(kept);
    }
    xml.replace(xml.find("<key>drop</key>"), 15, "<key>drop</key><integer>not a number</integer><key>drop</key>");
    plist_t kept = ccPropertyListFromMemory(xml.data(), xml.size(), nullptr, keepsKeep);
    EXPECT_EQ(xmlOf(expected), xmlOf(kept));
    plist_free(kept);
    // Read whole, the value that does not read is dropped alone.
    kept = readList(xml);
    EXPECT_EQ(xmlOf(whole), xmlOf(kept));
    plist_free(kept);

    const std::string array = inPlist("<array><string>drop</string></array>");
    kept = ccPropertyListFromMemory(array.data(), array.size(), nullptr, keepsKeep);
    EXPECT_EQ(1u, plist_array_get_size(kept));
    plist_free(kept);
    plist_free(expected);
    plist_free(whole);
}

namespace {

// The keys a read for some root keys keeps: each exactly, line ends and
// spaces included.
bool keptExactly(const char* key)
{
    static const char* const kept[] = {"keep1", "keep\n2", " keep3 ", "&keep4", "ke<ep5", "a"};
    for (const char* k : kept) {
        if (std::strcmp(key, k) == 0) return true;
    }
    return false;
}

// A small generator of texts: the same draws for the same seed.
struct Draws
{
    uint32_t state;
    uint32_t next(uint32_t n)
    {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    }
};

// A key's text spelled one of the ways the parser reads as that text.
std::string spelledKey(const std::string& key, Draws& draws)
{
    auto escaped = [](const std::string& text) {
        std::string out;
        for (char c : text) {
            out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : std::string(1, c);
        }
        return out;
    };
    const std::string plain = escaped(key);
    if (key.empty()) {
        const char* const empty[] = {"<key/>", "<key></key>", "<key> \t\r\n</key>", "<key><!-- c --></key>"};
        return empty[draws.next(4)];
    }
    const std::string head = key.substr(0, 1);
    const std::string rest = escaped(key.substr(1));
    std::string lineEnds;  // a line feed written each way the parser reads one
    const char* const breaks[] = {"\n", "\r\n", "\r", "\n\r", "&#10;"};
    for (char c : key) {
        lineEnds += c == '\n' ? breaks[draws.next(5)] : escaped(std::string(1, c));
    }
    switch (draws.next(12)) {
    // The parser skips whitespace after a tag's '<', before an end tag's
    // '/' too, and drops an end tag's attributes.
    case 9: return "< key>" + plain + "< /key>";
    case 10: return "<\r\n\tkey>" + plain + "</key\n>";
    case 11: return "<\nkey>" + plain + "</key a=\"</key>\">";
    case 0: return "<key>" + escaped(head) + "<!-- </key> -->" + rest + "</key>";
    case 1: return "<key><![CDATA[" + head + "]]>" + rest + "</key>";
    case 2: return "<key>&#" + std::to_string(static_cast<unsigned char>(key[0])) + ";" + rest + "</key>";
    case 3: return "<key id=\"a>b\">" + plain + "</key >";
    case 4: return "<key>" + escaped(head) + "<!x>" + rest + " <!-- c --> </key>";
    case 5: return "<key>" + lineEnds + "</key>";
    case 6: return "<key>\n" + plain + "</key>";  // the line feed is the key's
    default: return "<key>" + plain + "</key>";
    }
}

// A value, nested up to `depth` levels, whose inner keys are named as the
// root's are.
std::string someValue(Draws& draws, int depth, const std::vector<std::string>& keys)
{
    switch (draws.next(depth > 0 ? 9 : 6)) {
    case 0: return "<true/>";
    case 1: return "<false></false>";
    case 2: return "<integer>" + std::to_string(draws.next(1000)) + "</integer>";
    case 3: return "<string>a &amp; b<!-- <key> --><![CDATA[</dict>]]>\r\nc</string>";
    case 4: return "<dict/>";
    case 5: return "</true/>";  // the parser's empty element
    case 6: {
        std::string array = "<array>";
        for (uint32_t n = draws.next(3); n > 0; --n) array += someValue(draws, depth - 1, keys);
        return array + "</array>";
    }
    case 7: {
        std::string dict = "<dict>\n";
        for (uint32_t n = draws.next(3); n > 0; --n) {
            dict += spelledKey(keys[draws.next(static_cast<uint32_t>(keys.size()))], draws) +
                    someValue(draws, depth - 1, keys);
        }
        return dict + "</dict>";
    }
    default: {
        const int levels = 1 + static_cast<int>(draws.next(90));
        return basalt::test::repeated("<array>", levels) + "<integer>1</integer>" +
               basalt::test::repeated("</array>", levels);
    }
    }
}

std::string countedLineFeeds(const std::string& text)
{
    return std::to_string(std::count(text.begin(), text.end(), '\n'));
}

// The text handed to the scan's decoding, and the keys asked about.
size_t decodedBytes = 0;
size_t keysAsked = 0;

bool appendCounted(const char* text, std::string& out)
{
    decodedBytes += std::strlen(text);
    out += text;
    return true;
}

bool keepCounted(const char* key)
{
    ++keysAsked;
    return std::strncmp(key, "keep", 4) == 0;
}

XmlShape cutOthers(const std::string& text, std::string& kept, int depthLimit = kMaxXmlDepth)
{
    const XmlRootEntries entries{"plist", "dict", "key", &appendCounted, &keepCounted};
    return ccXmlShapeCuttingRootEntries(text.data(), text.size(), XmlQuotes::SingleOrDouble, depthLimit,
                                        kMaxXmlAttributesPerElement, kMaxXmlAttributes, kMaxXmlElements, entries,
                                        &kept);
}

}  // namespace

// Read for some root keys, a list gives the whole read without the other
// keys, the others' entries cut from the text before tinyxml2 sees them:
// over generated lists whose whole read succeeds, with keys spelled in
// every way the parser reads (comments, CDATA, references, line ends in
// each form, attributes, spaces alone), inner dictionaries naming the
// root's keys, keys named twice, with and without <plist>. What is cut
// keeps its line breaks, and is never counted.
namespace {

// Read for the keys kept, the text gives its whole read without the others.
void expectTheWholeReadWithoutTheOthers(const std::string& text)
{
    std::string why;
    plist_t whole = ccPropertyListFromMemory(text.data(), text.size(), &why);
    ASSERT_NE(nullptr, whole) << why;
    plist_t expected = plist_new_dict();
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(whole, &it);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(whole, it, &key, &value);
        if (!value) break;
        if (keptExactly(key)) plist_dict_set_item(expected, key, plist_copy(value));
        std::free(key);
    }
    std::free(it);
    plist_t some = ccPropertyListFromMemory(text.data(), text.size(), &why, &keptExactly);
    EXPECT_EQ(xmlOf(expected), xmlOf(some)) << why;
    plist_free(some);
    plist_free(expected);
    plist_free(whole);
}

}  // namespace

TEST(PropertyListXmlTest, AReadForSomeRootKeysIsTheWholeReadWithoutTheOthers)
{
    // A key where a value goes is the next key to the reader, the one
    // before it holding no value: kept or cut, either key, in each form.
    for (const char* entries : {
             "<key>drop1</key><key>keep1</key><true/>",
             "<key>drop1</key>\n\t<key>keep1</key>\n\t<string>v</string>",
             "<key>drop1</key><!-- c --><key>keep1</key><true/>",
             "<key>drop1</key><key/><true/><key>keep1</key><true/>",
             "<key/><key>keep1</key><true/>",
             "<key>drop1</key><key>drop\n2</key><key>keep1</key><true/>",
             "<key>drop1</key><key>keep1</key><key>keep3</key><false/>",
             "<key>keep1</key><key>drop1</key><true/><key>keep3</key><false/>",
             "<key>keep1</key><key>keep3</key><true/>",
             "<key>keep1</key><key/><true/><key>keep3</key><false/>",
             "<key>drop1</key><key>keep1</key>",
             "<key>drop1</key><key>keep1</key><array><key>drop1</key></array>",
             "<key>keep1</key><key>drop1</key><true/><false/><key>keep3</key><true/>",
             "<key>keep1<b/></key><key>drop1</key><true/><false/><key>keep3</key><true/>",
             "<key>keep1</key><key>drop1</key><key>drop\n2</key><true/><false/>",
             // Keys spelled with whitespace after '<': a key where a cut
             // entry's value goes ends the cut, the entry after it kept.
             "<key>drop1</key>< key>keep1</key><integer>5</integer>",
             "<key>drop1</key><\nkey>keep1</key><true/>",
             "<key>drop1</key><\r\n\tkey>keep1< /key><true/>",
             "<key>zcut</key>< key>a</key><integer>5</integer>",
             "<key>keep1</key><integer>1</integer><key>drop1</key><\nkey>keep1</key><integer>1234</integer>",
             "< key>drop1</key><true/><key>keep1</key><false/>",
             "<key>drop1</key>< dict>< key>keep1</key><true/></dict><key>keep1</key><false/>",
             "<key>drop1</key a=\"b\"><true/><key>keep1</key><false/>",
             // A key holding markup is left to tinyxml2, its entry kept.
             "<key>drop<!-- c -->1</key><true/><key>keep1</key><false/>",
             "<key><![CDATA[drop1]]></key><true/><key>keep1</key><false/>",
         }) {
        for (const std::string& text :
             {inPlist(std::string("<dict>") + entries + "</dict>"), std::string("<dict>") + entries + "</dict>"}) {
            SCOPED_TRACE(text);
            expectTheWholeReadWithoutTheOthers(text);
        }
    }
    // The text the project's own fuzzing stopped on.
    expectTheWholeReadWithoutTheOthers("<plist><dict><key>zcut</key>< key>a</key><integer>5</integer></dict></plist>");
    const std::vector<std::string> keys = {"keep1",  "keep\n2", " keep3 ", "&keep4", "ke<ep5", "",       "drop1",
                                           "keep\r", "keep3",   "drop\n2", "<drop>", "keep 1", "dr op1", " "};
    size_t cutLists = 0;
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        Draws draws{seed};
        std::string entries;
        for (uint32_t n = 1 + draws.next(12); n > 0; --n) {
            const char* const between[] = {"", "\n\t", "<!-- <key>keep1</key> -->", "\r\n", "<!x>"};
            entries += between[draws.next(5)] +
                       spelledKey(keys[draws.next(static_cast<uint32_t>(keys.size()))], draws) +
                       between[draws.next(5)] + someValue(draws, 3, keys) + "\n";
        }
        const bool wrapped = draws.next(4) != 0;
        const std::string dict = "<dict>" + entries + "</dict>";
        const std::string text = wrapped ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist>\n"
                                           "<plist version=\"1.0\">\n" +
                                               dict + "\n</plist>\n"
                                         : "<!-- a list -->\n" + dict;
        SCOPED_TRACE(text);
        expectTheWholeReadWithoutTheOthers(text);
        // The cut itself: the kept text counted as the whole count counts
        // it, its lines where they were.
        const XmlRootEntries cut{"plist", "dict", "key", &appendCounted, &keptExactly};
        std::string kept;
        const XmlShape shape = ccXmlShapeCuttingRootEntries(text.data(), text.size(), XmlQuotes::SingleOrDouble,
                                                            kMaxXmlDepth, kMaxXmlAttributesPerElement,
                                                            kMaxXmlAttributes, kMaxXmlElements, cut, &kept);
        if (!kept.empty()) {
            ++cutLists;
            EXPECT_EQ(countedLineFeeds(text), countedLineFeeds(kept));
            EXPECT_LT(kept.size(), text.size());
            const XmlShape counted = ccXmlShape(kept.data(), kept.size(), XmlQuotes::SingleOrDouble, kMaxXmlDepth);
            EXPECT_EQ(counted.elements, shape.elements);
            EXPECT_EQ(counted.depth, shape.depth);
            EXPECT_EQ(counted.attributes, shape.attributes);
        }
    }
    // Most lists had something to cut.
    EXPECT_GT(cutLists, 300u);
}

// What is cut does not count: another key's value nested past tinyxml2's
// depth and past the scan's, past the element and attribute counts, and
// damaged (an instruction, a reference to U+0000, text that is no value),
// leaves the kept keys read, and what stays is read with tinyxml2's
// line numbers of the whole text. What the scan cannot be sure of stays:
// a key holding an element, one ending the text, one the reader refuses.
TEST(PropertyListXmlTest, ACutEntryCostsOnlyItsBytes)
{
    using basalt::test::repeated;
    const std::string keep = "<key>keep1</key><integer>7</integer>\n";
    const struct
    {
        const char* what;
        std::string entries;
        bool read;  // the kept key read
    } cases[] = {
        {"nested past tinyxml2's depth", "<key>drop</key>" + repeated("<array>", 150) + repeated("</array>", 150),
         true},
        {"nested past the scan's depth", "<key>drop</key>" + repeated("<dict>", 300) + repeated("</dict>", 300), true},
        {"past the element count", "<key>drop</key><array>" + repeated("<true/>", kMaxXmlElements) + "</array>", true},
        {"an element of too many attributes", "<key>drop</key><true " + test::emptyAttributes(300) + "/>", true},
        // Tags that do not match leave the cut unsure of where the value
        // ends: it is not cut, and the text is not well-formed.
        {"tags that do not match", "<key>drop</key><array><string>a</strin></array>", false},
        {"an instruction", "<key>drop</key><array><?x?></array>", true},
        {"a reference to U+0000", "<key>drop</key><string>&#0;</string>", true},
        {"text where a value is due", "<key>drop</key>text<true/>", true},
        {"the empty key", "<key/><array><x><?y?></x></array>", true},
        // tinyxml2 skips whitespace between '<' and the '/' of an end tag.
        {"end tags with whitespace before their '/'", "<key>drop</key><array><array/>< /array>\n<true/>", true},
        {"end tags with a line break before their '/'", "<key>drop</key><dict><key>k</key><true/><\n/dict>", true},
        {"a key holding an element", "<key>drop<b/></key><array><x></y></array>", false},
        {"a key refused by the reader", "<key>drop&#0;</key><array><x></y></array>", false},
        // Lost pairs leave the rest to the reader, which drops each value
        // where a key is due: the deep one's content is cut all the same.
        {"a value where a key is due", "<true/>" + repeated("<array>", 150) + repeated("</array>", 150), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The kept entry, then the other, then a line break a line.
        const std::string text = inPlist("<dict>\n" + keep + c.entries + "\n" + keep + "</dict>");
        std::string why;
        plist_t some = ccPropertyListFromMemory(text.data(), text.size(), &why, &keepsKeep);
        EXPECT_EQ(c.read, some != nullptr) << why;
        if (some) {
            EXPECT_EQ(1u, plist_dict_get_size(some));
        }
        plist_free(some);
    }
    // The text ending in a key.
    std::string kept;
    for (const std::string& text :
         {inPlist("<dict><key>drop"), inPlist("<dict><key>drop</key") + "  ",
          inPlist("<dict><key>drop<!-- </key><true/>"), inPlist("<dict><key>drop<![CDATA[</key><true/>")}) {
        SCOPED_TRACE(text);
        cutOthers(text, kept);
        EXPECT_EQ("", kept);
    }
    // A list past tinyxml2's depth within a kept value stays refused, and a
    // damaged kept value's line is the line it stands on.
    const std::string lines = inPlist("<dict>\n<key>drop</key>\n<array>\n" + repeated("<array>\n", 50) +
                                      repeated("</array>\n", 50) +
                                      "</array>\n<key>keep1</key>\n<string>a</strin>\n"
                                      "</dict>");
    cutOthers(lines, kept);
    ASSERT_NE("", kept);
    tinyxml2::XMLDocument whole;
    tinyxml2::XMLDocument cut;
    whole.Parse(lines.data(), lines.size());
    cut.Parse(kept.data(), kept.size());
    EXPECT_EQ(tinyxml2::XML_ERROR_MISMATCHED_ELEMENT, cut.ErrorID());
    EXPECT_EQ(whole.ErrorLineNum(), cut.ErrorLineNum());
    EXPECT_EQ(107, cut.ErrorLineNum());
}

// A root entry nesting past what tinyxml2 reads is dropped alone, with
// one line at its path, whatever stands before it among the dictionary's
// children (empty values, empty keys, "</key/>" read as a key, a value
// where a key is due, another deep entry): the read is the read of the
// same text without that entry. A value holding only what the cut leaves
// of such content is dropped the same way, alone; deeper down, that
// comment is a comment.
TEST(PropertyListXmlTest, ARootEntryNestedTooDeepIsDroppedAloneWhateverStandsBeforeIt)
{
    using basalt::test::repeated;
    const std::string deep = repeated("<array>", 150) + "<true/>" + repeated("</array>", 150);
    const std::string mark = "<!-- basalt: content nested too deep, cut unread -->";
    const std::pair<const char*, std::string> befores[] = {
        {"nothing", ""},
        {"an empty value", "<key>a</key><dict/>"},
        {"two empty values", "<key>a</key><array/><key>b</key><string/>"},
        {"an empty key", "<key/><true/>"},
        {"an empty end tag read as a key", "</key/><true/>"},
        {"an empty end tag where a value is due", "<key>a</key></string/>"},
        {"a key with no value", "<key>a</key>"},
        {"a value where a key is due", "<true/>"},
        {"a comment and text", "<!-- c -->odd"},
        {"another deep entry", "<key>d0</key>" + deep},
        {"a value holding the cut's mark alone", "<key>m</key><array>" + mark + "</array>"},
        {"the mark deeper down", "<key>m</key><array><array>" + mark + "</array></array>"},
    };
    // The deep entry, the path its one line names, what that line says.
    const std::tuple<const char*, std::string, const char*, const char*> deepEntries[] = {
        {"a value", "<key>deep</key>" + deep, "deep", "<array> holding elements nested deeper than the 98 levels"},
        {"a value nested in a dictionary", "<key>deep</key><dict><key>in</key>" + deep + "</dict>", "deep",
         "<dict> holding elements nested deeper than the 98 levels"},
        {"a key", "<key>" + deep + "</key><integer>3</integer>", "",
         "a <key> holding elements nested deeper than the 98 levels the XML reader reads: the key and its value "
         "dropped"},
    };
    for (const auto& [beforeWhat, before] : befores) {
        for (const auto& [deepWhat, entry, path, says] : deepEntries) {
            SCOPED_TRACE(std::string(beforeWhat) + ", then " + deepWhat);
            const std::string head = "<dict>\n<key>good</key><integer>1</integer>\n" + before + "\n";
            const std::string tail = "\n<key>after</key><string>kept</string>\n</dict>";
            const std::string with = inPlist(head + entry + tail);
            const std::string without = inPlist(head + tail);
            CCPropertyListDrops drops;
            CCPropertyListDrops dropsWithout;
            drops.keep = dropsWithout.keep = SIZE_MAX;
            std::string why;
            plist_t read = ccPropertyListFromMemory(with.data(), with.size(), &why, nullptr, &drops);
            ASSERT_NE(nullptr, read) << why;
            plist_t expected = ccPropertyListFromMemory(without.data(), without.size(), &why, nullptr, &dropsWithout);
            ASSERT_NE(nullptr, expected) << why;
            EXPECT_EQ(xmlOf(expected), xmlOf(read));
            EXPECT_EQ("kept", ccPropertyListString(plist_dict_get_item(read, "after")));
            // The lines of both, less the one the deep entry adds.
            ASSERT_EQ(dropsWithout.count + 1, drops.count);
            auto added = drops.first.end();
            for (auto it = drops.first.begin(); it != drops.first.end(); ++it) {
                if (it->line == 5 && it->path == path && it->reason.compare(0, std::strlen(says), says) == 0) {
                    added = it;
                }
            }
            ASSERT_NE(drops.first.end(), added);
            drops.first.erase(added);
            ASSERT_EQ(dropsWithout.first.size(), drops.first.size());
            for (size_t n = 0; n < drops.first.size(); ++n) {
                EXPECT_EQ(dropsWithout.first[n].line, drops.first[n].line);
                EXPECT_EQ(dropsWithout.first[n].path, drops.first[n].path);
                EXPECT_EQ(dropsWithout.first[n].reason, drops.first[n].reason);
            }
            plist_free(expected);
            plist_free(read);
        }
    }
}

// "</key/>" is an empty element named key to tinyxml2, and a key to the
// reader wherever it stands: where a cut entry's value is due it ends
// that entry (which holds no value) and is the next key, cut or kept as
// any key, and the entries after it are cut as before.
TEST(PropertyListXmlTest, AnEmptyEndTagNamedKeyIsAKeyToTheCut)
{
    for (const char* entries : {
             "<key>zz</key></key/><integer>5</integer>",
             "<key>drop1</key></key/><integer>5</integer><key>keep1</key><true/>",
             "<key>drop1</key>< /key/><integer>5</integer><key>keep1</key><true/>",
             "<key>drop1</key></key /><key>keep1</key><true/>",
             "<key>drop1</key></key a='1'/><array/><key>keep1</key><true/>",
             "<key>keep1</key></key/><true/><key>drop1</key><false/><key>keep3</key><true/>",
             "</key/><integer>5</integer><key>drop1</key><true/><key>keep1</key><false/>",
             "<key>drop1</key></string/><key>keep1</key><true/>",
         }) {
        const std::string tail = "<key>drop2</key><string>LATER</string><key>keep3</key><integer>3</integer>";
        for (const std::string& text : {inPlist(std::string("<dict>") + entries + tail + "</dict>"),
                                        std::string("<dict>") + entries + tail + "</dict>"}) {
            SCOPED_TRACE(text);
            expectTheWholeReadWithoutTheOthers(text);
            // The entries after it are still cut.
            std::string kept;
            cutOthers(text, kept);
            EXPECT_EQ(std::string::npos, kept.find("LATER")) << kept;
        }
    }
}

// Where a cut part holds an end tag that does not name the element it
// closes, tinyxml2 would not end that part where the cut would: the cut
// keeps that part and cuts nothing more, and the text is not well-formed.
// A read for some keys is then refused, never reading a key of another
// value as one of its own; damage that leaves the part's end plain (an
// instruction, an attribute named twice) is still cut.
TEST(PropertyListXmlTest, ACutPartWhoseEndTagsDoNotMatchIsNotCut)
{
    using basalt::test::repeated;
    const std::string deep = repeated("<array>", 150) + repeated("</array>", 150);
    const char* const kTangled = "not well-formed at line 3: an element whose end tag is missing or names another";
    const struct
    {
        const char* what;
        std::string entries;  // before the real keep1
        const char* refused;  // what the reason says; null: read
    } cases[] = {
        {"an end tag closing nothing in a cut value",
         "<key>junk</key><dict></a><key>keep1</key><integer>7</integer></dict>", kTangled},
        {"a value's own end tag misnamed", "<key>junk</key><array><key>keep1</key><integer>7</integer></dict>",
         kTangled},
        {"a misnamed end tag deeper in a cut value", "<key>junk</key><array><string>a</strin></array>", kTangled},
        {"an end tag closing nothing after the empty key", "<key/><array><x></y></array>", kTangled},
        {"the key's end tag misnamed after its text", "<key>junk</key><array><a></key></array>", kTangled},
        {"a misnamed end tag in deep content cut",
         "<key>keep3</key><array>" + repeated("<array>", 120) + "</dict>" + repeated("</array>", 120) + "</array>",
         "nested deeper than the 98 levels the XML reader reads (line 3)"},
        {"an instruction in a cut value", "<key>junk</key><array><?x?></array>", nullptr},
        {"an attribute named twice in a cut value", "<key>junk</key><array><a b='1' b='2'/></array>", nullptr},
        {"matching tags nested past any depth", "<key>junk</key>" + deep, nullptr},
        {"matching tags in deep content cut", "<key>keep3</key>" + deep, nullptr},
    };
    for (const auto& c : cases) {
        for (const std::string& text :
             {inPlist("<dict>\n" + c.entries + "\n<key>keep1</key><integer>1234</integer></dict>"),
              "\n<dict>\n" + c.entries + "\n<key>keep1</key><integer>1234</integer></dict>"}) {
            SCOPED_TRACE(std::string(c.what) + ": " + text.substr(0, 200));
            std::string why;
            plist_t some = ccPropertyListFromMemory(text.data(), text.size(), &why, &keepsKeep);
            EXPECT_EQ(!c.refused, some != nullptr) << why;
            if (some) {
                uint64_t value = 0;
                plist_get_uint_val(plist_dict_get_item(some, "keep1"), &value);
                EXPECT_EQ(1234u, value);
            } else {
                EXPECT_NE(std::string::npos, why.find(c.refused)) << why;
            }
            plist_free(some);
        }
    }
}

// The cut is linear in the text whatever its shape: on 4 MiB texts of
// entries of one key named again and again, of one value nested half a
// million deep, of one key of 4 MiB of references, comments or text that
// never ends, of keys inside keys, each byte is decoded at most once and
// each key asked about once. A scan going back over what it read (each
// key's text read again from the dictionary's start) would take hours on
// these; this one takes milliseconds.
TEST(PropertyListXmlTest, TheCutIsLinearInTheTextWhateverItsShape)
{
    using basalt::test::repeated;
    const size_t size = size_t(4) << 20;
    auto fill = [&](const std::string& unit) { return repeated(unit, size / unit.size()); };
    const struct
    {
        const char* what;
        std::string body;
        size_t keys;  // the keys the scan may ask about, at most
    } cases[] = {
        {"one other key named again", fill("<key>drop</key><true/>"), size / 22},
        {"one kept key named again", fill("<key>keep</key><true/>"), size / 22},
        {"a value nested half a million deep",
         "<key>drop</key>" + fill("<array>").substr(0, size / 2) + fill("</array>").substr(0, size / 2), 1},
        {"a key of references", "<key>" + fill("&amp;") + "</key><true/>", 1},
        // (Comments of a hundred bytes: the sanitizer's check of each
        // search for a comment's end reads the rest of the text.)
        {"a key of comments", "<key>" + fill("a<!--" + std::string(100, 'c') + "-->") + "</key><true/>", 1},
        {"a key whose text never ends", "<key>" + fill("a"), 1},
        {"keys inside keys", fill("<key>"), 1},
        {"empty keys", fill("<key/><true/>"), size / 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = "<plist><dict>" + c.body + "</dict></plist>";
        decodedBytes = 0;
        keysAsked = 0;
        std::string kept;
        cutOthers(text, kept);
        EXPECT_LE(decodedBytes, text.size());
        EXPECT_LE(keysAsked, c.keys + 1);
        EXPECT_LE(kept.size(), text.size());
    }
}

namespace {

// The shapes of value the XML reader cannot map, each as it stands in the
// file, and a word its note must hold.
struct OddValue
{
    const char* what;
    std::string xml;
    const char* reasonHolds;
};

const std::vector<OddValue>& oddValues()
{
    static const std::vector<OddValue> odd = {
        {"an integer with a fraction", "<integer>1.5</integer>", "whole number"},
        {"an integer with an exponent", "<integer>1e3</integer>", "whole number"},
        {"an integer with trailing text", "<integer>12abc</integer>", "whole number"},
        {"an integer of a lone minus", "<integer>-</integer>", "whole number"},
        {"an integer of a lone plus", "<integer>+</integer>", "whole number"},
        {"an integer past 64 bits", "<integer>18446744073709551616</integer>", "whole number"},
        {"an integer under the signed range", "<integer>-9223372036854775809</integer>", "whole number"},
        {"an octal integer with an 8", "<integer>08</integer>", "whole number"},
        {"a real with a comma", "<real>1,5</real>", "no number"},
        {"a real with a suffix", "<real>1.5f</real>", "no number"},
        {"a date with a time zone", "<date>2014-05-01T10:00:00+02:00</date>", "date"},
        {"a date alone", "<date>2014-05-01</date>", "date"},
        {"a date with a space for T", "<date>2014-05-01 10:00:00Z</date>", "date"},
        {"a date in lower case", "<date>2014-05-01t10:00:00z</date>", "date"},
        {"an empty date", "<date></date>", "date"},
        {"data not padded", "<data>AAE</data>", "base64"},
        {"data of one character", "<data>A</data>", "base64"},
        {"data padded inside", "<data>AA=A</data>", "base64"},
        {"true holding text", "<true>x</true>", "<true>"},
        {"false holding text", "<false>no</false>", "<false>"},
        {"an unknown element", "<color>red</color>", "<color>"},
        {"a string holding an element", "<string>a<b/>c</string>", "<b>"},
        {"a string holding a reference to zero", "<string>a&#0;</string>", "U+0000"},
    };
    return odd;
}

}  // namespace

// A value the reader cannot map goes alone, in a dictionary or an array at
// any depth: its neighbours are kept, and it is noted with its line, its
// place and the reason. The library's XML reader read most of them (as
// other values: 1 for "1.5", 1970 for a date alone, 10:00 UTC for 10:00
// at +02:00), and a list holding one was refused whole.
TEST(PropertyListXmlTest, AValueThatDoesNotMapIsDroppedAloneWithItsLine)
{
    for (const OddValue& odd : oddValues()) {
        SCOPED_TRACE(odd.what);
        // In the root dictionary, and in an array under a key.
        const std::pair<std::string, std::string> places[] = {
            {"<dict>\n<key>good</key><string>kept</string>\n<key>odd</key>" + odd.xml +
                 "\n<key>after</key><integer>7</integer></dict>",
             "odd"},
            {"<dict>\n<key>good</key><string>kept</string>\n<key>list</key><array><integer>1</integer>" + odd.xml +
                 "\n<integer>7</integer></array></dict>",
             "list[1]"},
        };
        for (const auto& [body, path] : places) {
            const std::string text = "<?xml version=\"1.0\"?>\n<plist>" + body + "</plist>\n";
            CCPropertyListDrops drops;
            std::string why;
            plist_t root = ccPropertyListFromMemory(text.data(), text.size(), &why, nullptr, &drops);
            ASSERT_NE(nullptr, root) << why;
            EXPECT_EQ("kept", ccPropertyListString(plist_dict_get_item(root, "good")));
            if (path == "odd") {
                EXPECT_EQ(nullptr, plist_dict_get_item(root, "odd"));
                EXPECT_NE(nullptr, plist_dict_get_item(root, "after"));
            } else {
                EXPECT_EQ(2u, plist_array_get_size(plist_dict_get_item(root, "list")));
            }
            ASSERT_EQ(1u, drops.count);
            ASSERT_EQ(1u, drops.first.size());
            EXPECT_EQ(path, drops.first[0].path);
            EXPECT_EQ(4, drops.first[0].line);
            EXPECT_NE(std::string::npos, drops.first[0].reason.find(odd.reasonHolds)) << drops.first[0].reason;
            plist_free(root);
        }
    }
}

// What stands where no value may, or a key that lacks its value, goes
// alone the same way; the first noted names where it stood.
// An instruction ends at its first "?>", a quote open there or not, as
// tinyxml2 ends it: what follows is read, and a comment hides what it
// holds however the quotes stand inside it.
TEST(PropertyListXmlTest, AnInstructionEndsAtItsFirstEndWhateverItsQuotes)
{
    const std::string rest = "<plist><dict><key><!--</key></dict></plist>\n<?x \"?><plist><dict><key>b</key>"
                             "<false/></dict></plist>\n-->a</key><true/></dict></plist>\n";
    for (const char* declaration :
         {"<?xml version=\"1=\"1.0\"?>\n", "<?xml version='1='1.0'?>\n", "<?xml version=\"1.0\"?>\n", ""}) {
        const std::string text = declaration + rest;
        SCOPED_TRACE(text);
        std::string why;
        plist_t read = ccPropertyListFromMemory(text.data(), text.size(), &why);
        ASSERT_NE(nullptr, read) << why;
        ASSERT_EQ(1u, plist_dict_get_size(read));
        EXPECT_NE(nullptr, plist_dict_get_item(read, "a"));
        plist_free(read);
    }
}

TEST(PropertyListXmlTest, StrayKeysTextAndElementsAreDroppedAlone)
{
    struct Case
    {
        const char* what;
        std::string body;  // inside <plist>
        std::string expected;
        std::string path;
        const char* reasonHolds;
    };
    const std::string good = "<key>good</key><string>kept</string>";
    const Case cases[] = {
        {"a key with no value at the end", "<dict>" + good + "<key>odd</key></dict>", "<dict>" + good + "</dict>",
         "odd", "no value"},
        {"a key with no value before a key", "<dict><key>odd</key>" + good + "</dict>", "<dict>" + good + "</dict>",
         "odd", "no value"},
        {"a key holding an element", "<dict><key>o<b/>dd</key><integer>1</integer>" + good + "</dict>",
         "<dict>" + good + "</dict>", "", "holding an element"},
        {"a value where a key goes", "<dict><string>odd</string>" + good + "</dict>", "<dict>" + good + "</dict>", "",
         "needs a <key>"},
        // Text where values go is no value: told apart, as text.
        {"text inside a dictionary", "<dict>odd" + good + "</dict>", "<dict>" + good + "</dict>", "", "text \"odd\""},
        {"text inside a nested array", "<dict>" + good + "<key>a</key><array>odd<true/></array></dict>",
         "<dict>" + good + "<key>a</key><array><true/></array></dict>", "a", "text \"odd\""},
        {"text beside the root value", "<dict>" + good + "</dict>odd", "<dict>" + good + "</dict>", "",
         "text \"odd\" beside"},
        {"a key in an array", "<array><string>kept</string><key>odd</key></array>",
         "<array><string>kept</string></array>", "[1]", "<key>"},
        {"a second value in <plist>", "<dict>" + good + "</dict><string>odd</string>", "<dict>" + good + "</dict>", "",
         "beside the root value"},
        // A key named twice is its last value: that one dropped, the key
        // holds none, not the value named before it.
        {"a key named twice, its last value dropped",
         "<dict><key>odd</key><string>first</string>" + good + "<key>odd</key><real>1,5</real></dict>",
         "<dict>" + good + "</dict>", "odd", "no number"},
        {"a key named twice, no value after the last", "<dict><key>odd</key><true/>" + good + "<key>odd</key></dict>",
         "<dict>" + good + "</dict>", "odd", "no value"},
        {"a key named twice, a key after the last", "<dict><key>odd</key><true/><key>odd</key>" + good + "</dict>",
         "<dict>" + good + "</dict>", "odd", "no value"},
        {"a nested key named twice, its last value dropped",
         "<dict>" + good +
             "<key>d</key><dict><key>odd</key><integer>7</integer><key>n</key><true/><key>odd</key><date>x</date></"
             "dict></dict>",
         "<dict>" + good + "<key>d</key><dict><key>n</key><true/></dict></dict>", "d.odd", "date"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = inPlist(c.body);
        CCPropertyListDrops drops;
        std::string why;
        plist_t root = ccPropertyListFromMemory(text.data(), text.size(), &why, nullptr, &drops);
        const std::string expectedText = inPlist(c.expected);
        plist_t expected = readList(expectedText);
        EXPECT_EQ(xmlOf(expected), xmlOf(root)) << why;
        const bool strayText = std::strncmp(c.reasonHolds, "text", 4) == 0;
        EXPECT_EQ(strayText ? 0u : 1u, drops.count);
        EXPECT_EQ(strayText ? 1u : 0u, drops.texts);
        const CCPropertyListDrop& drop = strayText ? drops.firstText : drops.first.at(0);
        EXPECT_EQ(c.path, drop.path);
        EXPECT_NE(std::string::npos, drop.reason.find(c.reasonHolds)) << drop.reason;
        plist_free(expected);
        plist_free(root);
    }
}

// A file's values left out are told in one line with the path, the first
// named: a list of a hundred thousand odd values costs one note and one
// line, not a hundred thousand.
TEST_F(PropertyListTest, ValuesDroppedFromAFileAreToldInOneLine)
{
    const struct
    {
        const char* name;
        std::string text;
        bool array;  // read as an array, else as a dictionary
        const char* says;
    } cases[] = {
        {"one.plist",
         inPlist("<dict>\n<key>good</key><string>kept</string>\n<key>odd\nkey</key><integer>1.5</integer></dict>"),
         false,
         ": 1 value dropped: line 5, \"odd\\nkey\": <integer> holding \"1.5\": no whole number within 64 bits; the "
         "rest read"},
        {"many.plist",
         inPlist("<array><string>kept</string>\n" + basalt::test::repeated("<integer>x</integer>", 100000) +
                 "</array>"),
         true,
         ": 100000 values dropped, the first line 3, \"[1]\": <integer> holding \"x\": no whole number within 64 "
         "bits; the rest read"},
        // Text left out shows its line ends and tabs as such.
        {"text.plist", inPlist("<dict>\n<key>good</key><string>kept</string>\n\tjunk\r\n\tmore\t\x01\n</dict>"), false,
         ": 1 text left out, no value: line 4, at the top: text \"\\n\\tjunk\\n\\tmore\\t?\\n\" inside <dict>, which "
         "holds values alone; the rest read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        ASSERT_TRUE(basalt::test::writeText(path, c.text));
        CCObject* read = nullptr;
        const std::vector<std::string> lines = basalt::test::loggedLines([&] {
            read = c.array ? static_cast<CCObject*>(files()->createCCArrayWithContentsOfFile(path))
                           : static_cast<CCObject*>(files()->createCCDictionaryWithContentsOfFile(path));
        });
        ASSERT_NE(nullptr, read);
        EXPECT_EQ(1u, c.array ? static_cast<CCArray*>(read)->count() : static_cast<CCDictionary*>(read)->count());
        read->release();
        ASSERT_EQ(1u, lines.size());
        EXPECT_EQ("Basalt: property list " + path + c.says, lines[0]);
    }
}

// Zeros and whitespace after the root element's end, as a file system may
// leave a block of zeros after a crash, are read as absent; a zero byte
// anywhere before them still refuses the list, never read cut.
TEST(PropertyListXmlTest, ZerosAndWhitespaceAfterTheListAreRead)
{
    const std::string list = inPlist("<dict><key>score</key><integer>1235</integer></dict>");
    const std::string zeros(4096, '\0');
    struct Case
    {
        const char* what;
        std::string text;
        bool read;
    };
    const Case cases[] = {
        {"4,096 zeros", list + zeros, true},
        {"a line end and zeros", list + "\n" + zeros, true},
        {"whitespace", list + "\n \t\r\n", true},
        {"zeros and whitespace mixed", list + "\n" + zeros + " \n" + zeros, true},
        {"one zero", list + std::string(1, '\0'), true},
        {"a value alone, then zeros", "<integer>1235</integer>" + zeros, true},
        {"a zero then a comment", list + std::string(1, '\0') + "<!-- c -->", false},
        {"a zero in a value",
         inPlist("<dict><key>score</key><integer>12") + std::string(1, '\0') + "35</integer></dict></plist>", false},
        {"a zero before the list", std::string(1, '\0') + list, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        plist_t root = readList(c.text, &why);
        if (c.read) {
            ASSERT_NE(nullptr, root) << why;
            plist_t score = plist_get_node_type(root) == PLIST_DICT ? plist_dict_get_item(root, "score") : root;
            uint64_t value = 0;
            plist_get_uint_val(score, &value);
            EXPECT_EQ(1235u, value);
        } else {
            EXPECT_EQ(nullptr, root);
            EXPECT_NE(std::string::npos, why.find("zero byte")) << why;
        }
        plist_free(root);
    }
}

// A text that is no XML document tinyxml2 reads is refused whole, its line
// naming the reason and the line in this system's words, never the
// parser's own dump. A missing </plist> and a processing instruction
// inside the document are among them: the library's reader read both.
TEST(PropertyListXmlTest, ATextThatDoesNotParseIsRefusedWithItsReasonAndLine)
{
    const struct
    {
        const char* what;
        std::string text;
        const char* reason;
    } cases[] = {
        {"a missing </plist>", "<?xml version=\"1.0\"?>\n<plist>\n<dict>\n</dict>\n",
         "not well-formed at line 2: an element not closed before the text ends"},
        {"a processing instruction inside", "<plist>\n<dict>\n<?app x?>\n</dict></plist>",
         "not well-formed at line 3: a processing instruction"},
        {"an end tag naming another element", "<plist>\n<array>\n<string>a</strung>\n</array></plist>",
         "not well-formed at line 3: an element whose end tag is missing or names another element"},
        {"a comment not closed", "<plist>\n<array><!-- a\n</array></plist>",
         "not well-formed at line 2: a comment not closed"},
        {"an attribute named twice", "<plist>\n\n<array a='1' a='2'/></plist>",
         "not well-formed at line 3: an attribute that does not parse, or one named twice"},
        {"text after the list", "<plist><array/></plist>\n\ntext", "not well-formed at line 3: text outside"},
        {"nothing", "  \n", "no element"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_EQ(nullptr, readList(c.text, &why));
        EXPECT_EQ(0u, why.find(std::string("XML form: ") + c.reason)) << why;
        EXPECT_EQ(std::string::npos, why.find("XML_ERROR")) << why;
    }
}
