// The one entity decoder of the readers over tinyxml2 (basalt/xml/
// XmlEntities.h): it reads every value as tinyxml2's own decoding does, and
// every reader over tinyxml2 decodes through it, in time linear in the
// value.
//
// The cost is counted, not timed: tinyxml2 decodes a character reference
// with XMLUtil::GetCharacterRef, which looks for the reference's ';' from
// the '&' on to the end of the value. The definition below stands in for
// the library's (the library calls it through its own symbol table, so a
// program's definition is the one it reaches) and adds up, for every call,
// the bytes that search covers, then calls the library's own. Decoded by
// tinyxml2, a value of "&#" alone costs the square of its length; through
// the decoder, which hands the library only the reference's digits, at most
// its length.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "support/TestFiles.h"
#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/base/CCDictionary.h"
#include "basalt/base/CCString.h"
#include "basalt/platform/files/linux/CCPropertyListLinux.h"
#include "basalt/platform/preferences/CCUserDefault.h"
#include "basalt/support/CCSAXParser.h"
#include "basalt/tilemaps/CCTMXXMLParser.h"
#include "basalt/xml/XmlEntities.h"
#include "extensions/studio/armature/CCArmatureDataManager.h"
#include "extensions/studio/armature/CCDataReaderHelper.h"

using namespace basalt;
using basalt::test::repeated;

namespace {

size_t g_referenceSearch = 0;

}  // namespace

const char* tinyxml2::XMLUtil::GetCharacterRef(const char* p, char* value, int* length)
{
    using Library = const char* (*)(const char*, char*, int*);
    static const Library library = reinterpret_cast<Library>(
        dlsym(RTLD_NEXT, "_ZN8tinyxml27XMLUtil15GetCharacterRefEPKcPcPi"));
    const char* semicolon = std::strchr(p, ';');
    g_referenceSearch += semicolon ? static_cast<size_t>(semicolon - p) : std::strlen(p);
    return library(p, value, length);
}

namespace {

// What tinyxml2's own decoding makes of a value, read as an attribute value
// and as a text (whitespace alone makes no text: then only the attribute).
struct Tinyxml2Reading
{
    bool parsed = false;
    std::string attribute;
    bool hasText = false;
    std::string text;
};

Tinyxml2Reading tinyxml2Reading(const std::string& value)
{
    const std::string xml = "<r a=\"" + value + "\">" + value + "</r>";
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    Tinyxml2Reading reading;
    if (document.Parse(xml.c_str(), xml.size()) != tinyxml2::XML_SUCCESS) return reading;
    reading.parsed = true;
    reading.attribute = document.RootElement()->Attribute("a");
    if (const char* text = document.RootElement()->GetText()) {
        reading.hasText = true;
        reading.text = text;
    }
    return reading;
}

// The value as a reader over a document parsed with entities left alone
// hands it to the decoder (tinyxml2 still reads "\r\n" and "\r" as "\n").
std::string leftAlone(const std::string& value)
{
    const std::string xml = "<r a=\"" + value + "\"/>";
    tinyxml2::XMLDocument document(false, tinyxml2::PRESERVE_WHITESPACE);
    document.Parse(xml.c_str(), xml.size());
    return document.RootElement()->Attribute("a");
}

std::string decoded(const std::string& value, bool* whole = nullptr)
{
    std::string out;
    const bool all = ccXmlAppendDecoded(value.data(), value.size(), out);
    if (whole) *whole = all;
    return out;
}

// The decoder's reading of a raw value against tinyxml2's: the same, but
// where tinyxml2 writes a stale byte for an '&' that starts no reference
// after one earlier in the value: there the decoder reads '&', and tinyxml2
// the raw value's byte at that place (its decoding writes over the value
// it reads).
::testing::AssertionResult readsAsTinyxml2(const std::string& raw, const std::string& ours, const std::string& theirs)
{
    if (ours == theirs) return ::testing::AssertionSuccess();
    bool stale = ours.size() == theirs.size();
    for (size_t i = 0; stale && i < ours.size(); ++i) {
        stale = ours[i] == theirs[i] || (ours[i] == '&' && i < raw.size() && theirs[i] == raw[i]);
    }
    if (stale) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << raw << "\" reads \"" << ours << "\", tinyxml2 \"" << theirs << "\"";
}

TEST(XmlEntities, EveryNamedValueReadsAsTinyxml2ReadsIt)
{
    struct Case
    {
        const char* what;
        std::string value;
        std::string expect;
        bool whole;  // no reference to U+0000 cut it
    } cases[] = {
        {"the named entities", "&quot;&amp;&apos;&lt;&gt;", "\"&'<>", true},
        {"a named entity without its ';'", "&lt &amp", "&lt &amp", true},
        {"an unknown name", "&nbsp;", "&nbsp;", true},
        {"decimal", "&#65;&#233;&#20013;&#128512;", "A\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80", true},
        {"hexadecimal, either case", "&#x41;&#xe9;&#x4E2D;&#x1F600;", "A\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80", true},
        {"an uppercase X is no reference", "&#X41;", "&#X41;", true},
        {"leading zeros, long", "&#" + std::string(100, '0') + "65;&#x" + std::string(100, '0') + "41;", "AA", true},
        {"a long run of digits wraps as tinyxml2 wraps it", "&#4294967361;", "", true},
        {"past U+1FFFFF reads as nothing", "a&#x200000;b&#99999999;c", "abc", true},
        {"U+10FFFF and past it to U+1FFFFF", "&#x10FFFF;&#x110000;", "\xf4\x8f\xbf\xbf\xf4\x90\x80\x80", true},
        {"a surrogate", "&#xD800;&#56320;", "\xed\xa0\x80\xed\xb0\x80", true},
        {"unterminated", "&#65 &#x41", "&#65 &#x41", true},
        {"not digits", "&#6a;&#xg1;", "&#6a;&#xg1;", true},
        {"the digits before the ';' back to a '#'", "&#a&#65;b", "Ab", true},
        {"the hexadecimal digits back to an 'x'", "&#xq&#x41;b&#xzx42;", "AbB", true},
        {"a \"&#\" ending the value loses its '&'", "a&#", "a#", true},
        {"a \"&#x\" ending the value is text", "a&#x", "a&#x", true},
        {"\"&#\" repeated", repeated("&#", 50), repeated("&#", 49) + "#", true},
        {"an empty reference is zero", "a&#;b", "a", false},
        {"zero", "a&#0;b", "a", false},
        {"hexadecimal zero", "a&#x0;b", "a", false},
        {"an empty hexadecimal reference is zero", "a&#x;b", "a", false},
        {"zero of leading zeros", "a&#" + std::string(80, '0') + ";b", "a", false},
        {"a hexadecimal value wrapping to zero", "a&#x100000000;b", "a", false},
        {"line ends", "a\r\n&#65;\rb", "a\nA\nb", true},
    };
    for (const Case& c : cases) {
        bool whole = false;
        const std::string ours = decoded(leftAlone(c.value), &whole);
        EXPECT_EQ(ours, c.expect) << c.what;
        EXPECT_EQ(whole, c.whole) << c.what;
        const Tinyxml2Reading theirs = tinyxml2Reading(c.value);
        ASSERT_TRUE(theirs.parsed) << c.what;
        EXPECT_EQ(ours, theirs.attribute) << c.what;
        if (theirs.hasText) {
            EXPECT_EQ(ours, theirs.text) << c.what;
        }
    }
    // Where they differ: an '&' starting no reference after one that was.
    const std::string stale = "&lt;&zz";
    EXPECT_EQ(decoded(stale), "<&zz");
    EXPECT_EQ(tinyxml2Reading(stale).attribute, "<lzz");
    EXPECT_TRUE(readsAsTinyxml2(stale, decoded(stale), tinyxml2Reading(stale).attribute));
}

// Every value of up to three pieces, and random longer ones, of the pieces
// references are made of.
TEST(XmlEntities, GeneratedValuesReadAsTinyxml2ReadsThem)
{
    const std::vector<std::string> pieces = {
        "&",  "#",      "x",      "X",    ";",         "0",    "1",    "9",  "a", "F",
        "g",  "&#",     "&#x",    "&lt;", "&amp",      "\r\n", "\n\r", "\r", " ", std::string(40, '0'),
        "41", "10FFFF", "110000", "D800", "4294967361"};
    auto check = [&](const std::string& value) {
        const Tinyxml2Reading theirs = tinyxml2Reading(value);
        if (!theirs.parsed) return;
        const std::string ours = decoded(leftAlone(value));
        EXPECT_TRUE(readsAsTinyxml2(value, ours, theirs.attribute));
        if (theirs.hasText) {
            EXPECT_TRUE(readsAsTinyxml2(value, ours, theirs.text));
        }
    };
    const size_t n = pieces.size();
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j) {
            for (size_t k = 0; k < n; ++k) check(pieces[i] + pieces[j] + pieces[k]);
        }
    }
    std::mt19937 random(7);
    for (int round = 0; round < 20000; ++round) {
        std::string value;
        for (int count = 4 + static_cast<int>(random() % 10); count > 0; --count) value += pieces[random() % n];
        check(value);
    }
}

// A reader, and what it read of one value: the value goes where the reader
// reads it (a text or an attribute value), and the reader hands back the
// value read, or a figure of it where it reads only a number.
struct Reader
{
    const char* name;
    const char* place;
    // Reads a document holding the value; says what it read.
    std::function<std::string(const std::string& value)> read;
    // What it reads for a value the decoder reads as `decodedValue`.
    std::function<std::string(const std::string& decodedValue)> expect;
};

class SaxCollector : public CCSAXDelegator
{
public:
    void startElement(void*, const char* name, const char** atts) override
    {
        if (std::strcmp(name, "r") != 0) return;
        for (int i = 0; atts[i]; i += 2) {
            if (std::strcmp(atts[i], "a") == 0) attribute = atts[i + 1];
        }
    }
    void endElement(void*, const char*) override {}
    void textHandler(void*, const char* value, int length) override { text.append(value, length); }
    std::string attribute;
    std::string text;
};

SaxCollector saxRead(const std::string& document)
{
    SaxCollector collector;
    CCSAXParser parser;
    parser.setDelegator(&collector);
    EXPECT_TRUE(parser.parse(document.data(), static_cast<unsigned int>(document.size()))) << parser.getLastError();
    return collector;
}

std::string mapProperty(const std::string& value)
{
    const std::string map = "<?xml version=\"1.0\"?><map version=\"1.0\" orientation=\"orthogonal\" width=\"1\" "
                            "height=\"1\" tilewidth=\"8\" tileheight=\"8\"><properties><property name=\"p\" value=\"" +
                            value + "\"/></properties></map>";
    CCPoolManager::sharedPoolManager()->push();
    CCTMXMapInfo* info = CCTMXMapInfo::formatWithXML(map.c_str(), basalt::test::testHome().c_str());
    if (!info) {
        CCPoolManager::sharedPoolManager()->pop();
        return "<refused>";
    }
    CCString* read = dynamic_cast<CCString*>(info->getProperties()->objectForKey("p"));
    std::string text = read ? read->getCString() : "<absent>";
    CCPoolManager::sharedPoolManager()->pop();
    return text;
}

std::string armatureName(const std::string& value)
{
    extension::CCArmatureDataManager* manager = extension::CCArmatureDataManager::sharedArmatureDataManager();
    extension::_DataInfo info;
    info.filename = "entities.xml";
    // The name starts with "n": a record without a name is not kept.
    const std::string armature = "<skeleton version=\"&#50;.&#48;\"><armatures><armature name=\"n" + value +
                                 "\"><b name=\"bone\"/></armature></armatures></skeleton>";
    extension::CCDataReaderHelper::addDataFromCache(armature.c_str(), &info);
    std::string read = "<absent>";
    if (CCDictionary* all = manager->getArmatureDatas()) {
        CCDictElement* element = nullptr;
        CCDICT_FOREACH(all, element)
        {
            read = element->getStrKey();
        }
    }
    manager->removeArmatureData(read.c_str());
    if (read.rfind("n", 0) == 0) read.erase(0, 1);
    // The version, a number the reader queries, decoded too.
    return read + " version " + std::to_string(info.xmlVersion);
}

// The value of a legacy defaults key, read as an integer: the value follows
// "&#52;&#50;" (42).
std::string legacyInteger(const std::string& value)
{
    CCUserDefault::purgeSharedUserDefault();
    const std::string path = CCUserDefault::getXMLFilePath();
    EXPECT_TRUE(
        basalt::test::writeText(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userDefaultRoot><key>&#52;&#50;" +
                                          value + "</key><other>1</other></userDefaultRoot>\n"));
    const int read = CCUserDefault::sharedUserDefault()->getIntegerForKey("key", -1);
    CCUserDefault::sharedUserDefault()->setIntegerForKey("key", 0);
    CCUserDefault::purgeSharedUserDefault();
    basalt::test::removeTree(path);
    return std::to_string(read);
}

std::string propertyListString(const std::string& value)
{
    const std::string list = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><string>" + value +
                             "</string></plist>";
    std::string why;
    plist_t root = ccPropertyListFromMemory(list.data(), list.size(), &why);
    if (!root) return "<refused: " + why + ">";
    std::string read = ccPropertyListString(root);
    plist_free(root);
    return read;
}

std::vector<Reader> readers()
{
    auto same = [](const std::string& decodedValue) { return decodedValue; };
    return {
        {"SAX document", "attribute",
         [](const std::string& value) { return saxRead("<d><r a=\"" + value + "\"/></d>").attribute; }, same},
        {"SAX document", "text", [](const std::string& value) { return saxRead("<d><r>" + value + "</r></d>").text; },
         same},
        {"TMX map", "property value", mapProperty, same},
        {"XML armature", "armature name", armatureName,
         [](const std::string& decodedValue) { return decodedValue + " version 2.000000"; }},
        {"legacy UserDefault.xml", "text", legacyInteger, [](const std::string&) { return std::string("42"); }},
        {"property list", "string", propertyListString, same},
    };
}

// Values whose references tinyxml2 searches to the value's end, each about
// 64 KiB (a reader's bound is far above: a map or armature 16 MiB, the
// legacy defaults 1 MiB): tinyxml2's search covers about 2^30 bytes for
// most of them, the decoder's at most a value's length.
struct Shape
{
    const char* what;
    std::string value;
    std::string decodedValue;
};

std::vector<Shape> shapes()
{
    const size_t n = 16384;
    return {
        {"\"&#\" repeated", repeated("&#", 2 * n), repeated("&#", 2 * n - 1) + "#"},
        {"'&' repeated", std::string(4 * n, '&'), std::string(4 * n, '&')},
        {"\"&#x\" repeated", repeated("&#x", n), repeated("&#x", n)},
        {"unterminated references", repeated("&#65", n), repeated("&#65", n)},
        {"malformed references, one ';' at the end", repeated("&#1a", n) + ";", repeated("&#1a", n) + ";"},
        {"references whose digits before the ';' do not read", repeated("&#", n) + "a" + std::string(n, '1') + ";",
         repeated("&#", n) + "a" + std::string(n, '1') + ";"},
        {"one long reference", "&#" + std::string(4 * n, '0') + "65;&#x" + std::string(4 * n, '0') + "41;", "AA"},
        {"named entities without their ';'", repeated("&lt", n), repeated("&lt", n)},
    };
}

TEST(XmlEntities, EveryReaderDecodesEveryValueInTimeLinearInIt)
{
    for (const Reader& reader : readers()) {
        for (const Shape& shape : shapes()) {
            g_referenceSearch = 0;
            const std::string read = reader.read(shape.value);
            const size_t search = g_referenceSearch;
            // At most the value's length (tinyxml2's own decoding: about
            // 2^30 bytes for "&#" repeated), with room for the document's
            // other references.
            EXPECT_LE(search, shape.value.size() + 64) << reader.name << ", " << reader.place << ": " << shape.what;
            const std::string expect = reader.expect(shape.decodedValue);
            EXPECT_TRUE(read == expect) << reader.name << ", " << reader.place << ": " << shape.what << " reads \""
                                        << read.substr(0, 60) << "\"... (" << read.size() << " bytes), not \""
                                        << expect.substr(0, 60) << "\"... (" << expect.size() << " bytes)";
        }
    }
}

// Each reader reads what tinyxml2's own decoding read, a reference to
// U+0000 too (the property list refuses it: it cannot cut a value).
TEST(XmlEntities, EveryReaderReadsShortValuesAsTinyxml2ReadsThem)
{
    const std::vector<std::string> values = {"plain",         "&quot;&amp;&apos;&lt;&gt;",
                                             "&#65;&#x42;",   "&#a&#65;",
                                             "a&#",           "a&#x",
                                             "&#4294967361;", "&#x110000;",
                                             "&#xD800;",      "&#" + std::string(50, '0') + "67;",
                                             "a&#0;b",        "a&#x;b",
                                             "&#65",          "&lt;&zz"};
    for (const Reader& reader : readers()) {
        for (const std::string& value : values) {
            bool whole = false;
            const std::string ours = decoded(value, &whole);
            std::string expect = reader.expect(ours);
            if (!whole && std::strcmp(reader.name, "property list") == 0) {
                EXPECT_EQ(reader.read(value).rfind("<refused: ", 0), 0u) << value;
                continue;
            }
            EXPECT_EQ(reader.read(value), expect) << reader.name << ", " << reader.place << ": " << value;
            const Tinyxml2Reading theirs = tinyxml2Reading(value);
            EXPECT_TRUE(readsAsTinyxml2(value, ours, theirs.attribute));
        }
    }
}

}  // namespace
