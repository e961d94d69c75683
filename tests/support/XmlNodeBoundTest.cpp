// Every XML reader over tinyxml2 refuses a text that would make the parser
// build more nodes besides elements (text runs, CDATA sections, comments,
// <!...>, <?...?>) than its bound, 256 Ki, in the reader's one line, before
// the parser sees it; and reads a text of exactly that many. "a<!>" makes
// two nodes in four bytes: 16 MiB of it once built 8.4 million, 900 MB.
// Each kind is tried in each reader at a bound set small, so that a
// document at it is a small fixture; the real bound is the one each reader
// holds otherwise, tried at its size once past it through each of the two
// counts and once at it. What a document at the real bound costs is
// measured in Release, not here.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "basalt/base/CCAutoreleasePool.h"
#include "basalt/base/CCDictionary.h"
#include "basalt/base/CCString.h"
#include "basalt/particles/CCParticleSystemQuad.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/platform/preferences/CCUserDefault.h"
#include "basalt/platform/preferences/linux/CCPreferencesStoreLinux.h"
#include "basalt/sprites/CCSpriteFrameCache.h"
#include "basalt/support/CCSAXParser.h"
#include "basalt/tilemaps/CCTMXXMLParser.h"
#include "basalt/xml/XmlLimits.h"
#include "extensions/studio/armature/CCArmatureDataManager.h"
#include "support/BlankPng.h"
#include "support/HeadlessGL.h"
#include "support/LoggedLines.h"
#include "support/TestFiles.h"
#include "support/XmlParserWork.h"

using namespace basalt;
using namespace basalt::extension;

namespace {

// The reason every reader gives, in its own line, for a bound.
std::string nodesPast(size_t bound)
{
    return std::to_string(bound) + " text, comment, CDATA, <!...> and <?...?> nodes";
}

// The bound the tests below set small: odd, so that every kind's unit
// leaves a remainder in some reader.
constexpr size_t kSmallBound = 1001;

// One kind of node: a unit of text repeated, the nodes each unit makes, and
// one node of the kind (or of the unit's) to make up an odd remainder. A
// declaration stands only at the top of a document, before anything else;
// the others go inside an element whose text the reader reads or leaves.
struct NodeKind
{
    const char* what;
    std::string unit;
    size_t nodesPerUnit;
    std::string single;
    bool atTop;
};

const NodeKind kKinds[] = {
    // Text runs need markup between them: the least there is. The fewest
    // bytes a node of all kinds, first.
    {"text runs", "t<!>", 2, "<!>", false},
    {"comments", "<!---->", 1, "<!---->", false},
    {"CDATA sections", "<![CDATA[]]>", 1, "<![CDATA[]]>", false},
    {"<!x>", "<!x>", 1, "<!x>", false},
    {"<?x?>", "<?x?>", 1, "<?x?>", true},
    {"all of them but declarations, mixed", "t<!---->t<![CDATA[]]>t<!>t<!>", 8, "<!>", false},
};

// The nodes of that kind making the document's nodes `nodes` in all, the
// document's own (`own`, the parser's count of the document without them)
// included.
std::string nodesOf(const NodeKind& kind, size_t nodes, size_t own)
{
    const size_t wanted = nodes - own;
    return test::repeated(kind.unit, wanted / kind.nodesPerUnit) +
           test::repeated(kind.single, wanted % kind.nodesPerUnit);
}

// A reader: its document with a place for the nodes at the top and inside,
// and a read of it that logs what it refuses, true when the reader read the
// document's own value.
struct Reader
{
    const char* what;
    std::function<std::string(const std::string& top, const std::string& inside)> document;
    std::function<bool(const std::string& text, std::string* refusal)> read;
};

std::string plistOf(const std::string& top, const std::string& entries)
{
    return top + "<plist version=\"1.0\"><dict>" + entries + "</dict></plist>\n";
}

// A property list holding "k" = "v" and a note of the nodes given.
std::string notedPlist(const std::string& top, const std::string& inside, const std::string& entries)
{
    return plistOf(top, entries + "<key>note</key><string>" + inside + "</string>");
}

class XmlNodeBoundTest : public testing::Test
{
protected:
    void SetUp() override
    {
        test::HeadlessGL::instance().makeCurrent();
        CCPoolManager::sharedPoolManager()->push();
        ASSERT_TRUE(test::writeBytes(dir.file("spark.png"), test::blankPng(2, 2)));
        resetPreferences();
    }
    void TearDown() override
    {
        ccSetXmlNodesBoundForTesting(0);
        resetPreferences();
        CCPoolManager::sharedPoolManager()->pop();
    }
    static void resetPreferences()
    {
        CCUserDefault::purgeSharedUserDefault();
        test::removeTree(CCPreferencesStoreLinux::defaultPath());
        test::removeTree(CCUserDefault::getXMLFilePath());
    }

    std::vector<Reader> readers()
    {
        const std::string path = dir.file("doc");
        const std::string folder = dir.path();
        const auto write = [path](const std::string& text) { return test::writeText(path, text); };
        // A read that logs one line when it refuses: the line, when it
        // names the file.
        const auto oneLine = [path](const std::function<bool()>& f, std::string* refusal) {
            bool read = false;
            const std::vector<std::string> lines = test::loggedLines([&] { read = f(); });
            if (!lines.empty()) {
                *refusal = lines.size() == 1 ? lines[0] : std::to_string(lines.size()) + " lines: " + lines.back();
            }
            return read;
        };
        const std::string sheetEntries = "<key>frames</key><dict><key>f.png</key><dict><key>frame</key>"
                                         "<string>{{0,0},{1,1}}</string><key>offset</key><string>{0,0}</string>"
                                         "<key>sourceSize</key><string>{1,1}</string></dict></dict>"
                                         "<key>metadata</key><dict><key>format</key><integer>2</integer></dict>";
        const std::string particleEntries =
            "<key>maxParticles</key><integer>10</integer><key>duration</key><real>-1</real>"
            "<key>textureFileName</key><string>spark.png</string>";
        return {
            {"a property list",
             [](const std::string& top, const std::string& inside) {
                 return notedPlist(top, inside, "<key>k</key><string>v</string>");
             },
             [=](const std::string& text, std::string* refusal) {
                 return write(text) &&
                        oneLine(
                            [&] {
                                CCDictionary* d = CCFileUtils::sharedFileUtils()->createCCDictionaryWithContentsOfFile(
                                    path);
                                if (!d) return false;
                                CCString* v = dynamic_cast<CCString*>(d->objectForKey("k"));
                                const bool read = v && v->m_sString == "v";
                                d->release();
                                return read;
                            },
                            refusal);
             }},
            {"a sprite sheet",
             [=](const std::string& top, const std::string& inside) { return notedPlist(top, inside, sheetEntries); },
             [=](const std::string& text, std::string* refusal) {
                 return write(text) && oneLine(
                                           [&] {
                                               CCSpriteFrameCache* cache = new CCSpriteFrameCache();
                                               cache->init();
                                               cache->addSpriteFramesWithFile(path.c_str(), (CCTexture2D*)nullptr);
                                               const bool read = cache->spriteFrameByName("f.png") != nullptr;
                                               cache->release();
                                               return read;
                                           },
                                           refusal);
             }},
            {"a particle file",
             [=](const std::string& top, const std::string& inside) {
                 return notedPlist(top, inside, particleEntries);
             },
             [=](const std::string& text, std::string* refusal) {
                 const std::string file = folder + "/particles.plist";
                 return test::writeText(file, text) &&
                        oneLine([&] { return CCParticleSystemQuad::create(file.c_str()) != nullptr; }, refusal);
             }},
            {"a TMX map",
             [](const std::string& top, const std::string& inside) {
                 return top +
                        "<map version=\"1.0\" orientation=\"orthogonal\" width=\"1\" height=\"1\" "
                        "tilewidth=\"8\" tileheight=\"8\">" +
                        inside + "</map>";
             },
             [=](const std::string& text, std::string* refusal) {
                 // A map's bound is its own, shared with its tileset files,
                 // and set in its limits; the count of the parser under it
                 // is left at the real bound, so that the map's is tried.
                 const size_t bound = ccXmlNodesBound();
                 CCTMXMapLimits limits;
                 limits.nodes = bound;
                 ccSetXmlNodesBoundForTesting(0);
                 const bool read = oneLine(
                     [&] { return CCTMXMapInfo::formatWithXML(text.c_str(), folder.c_str(), limits) != nullptr; },
                     refusal);
                 ccSetXmlNodesBoundForTesting(bound);
                 return read;
             }},
            {"a SAX document",
             [](const std::string& top, const std::string& inside) { return top + "<r>" + inside + "</r>"; },
             [=](const std::string& text, std::string* refusal) {
                 // The parser hands its reason to its caller, which logs it.
                 struct Counter : CCSAXDelegator
                 {
                     void startElement(void*, const char*, const char**) override { ++elements; }
                     void endElement(void*, const char*) override {}
                     void textHandler(void*, const char*, int) override {}
                     int elements = 0;
                 } counter;
                 CCSAXParser parser;
                 parser.setDelegator(&counter);
                 if (!write(text)) return false;
                 if (parser.parse(path.c_str())) return counter.elements == 1;
                 *refusal = parser.getLastError();
                 return false;
             }},
            {"an XML armature",
             [](const std::string& top, const std::string& inside) {
                 return top + "<skeleton name=\"a\" version=\"1.9\"><armatures><armature name=\"a\">" + inside +
                        "<b name=\"body\" z=\"0\"/></armature></armatures></skeleton>";
             },
             [=](const std::string& text, std::string* refusal) {
                 const std::string file = folder + "/a.xml";
                 return test::writeText(file, text) &&
                        oneLine(
                            [&] {
                                CCArmatureDataManager* m = CCArmatureDataManager::sharedArmatureDataManager();
                                m->addArmatureFileInfo(file.c_str());
                                const bool read = m->getArmatureData("a") != nullptr;
                                m->removeArmatureFileInfo(file.c_str());
                                return read;
                            },
                            refusal);
             }},
            {"the legacy defaults",
             [](const std::string& top, const std::string& inside) {
                 return top + "<userDefaultRoot><level>12</level><note>" + inside + "</note></userDefaultRoot>";
             },
             [=](const std::string& text, std::string* refusal) {
                 resetPreferences();
                 return test::writeText(CCUserDefault::getXMLFilePath(), text) &&
                        oneLine([&] { return CCUserDefault::sharedUserDefault()->getIntegerForKey("level") == 12; },
                                refusal);
             }},
            {"the preferences store",
             [](const std::string& top, const std::string& inside) {
                 return notedPlist(top, inside, "<key>score</key><integer>5</integer>");
             },
             [=](const std::string& text, std::string* refusal) {
                 resetPreferences();
                 const std::string file = CCPreferencesStoreLinux::defaultPath();
                 return test::writeText(file, text) && oneLine(
                                                           [&] {
                                                               CCPreferencesStoreLinux store(file);
                                                               return store.integerForKey("score", 0) == 5;
                                                           },
                                                           refusal);
             }},
        };
    }

    // The document of `reader` holding nodes of `kind` to make `nodes` in
    // all (its own counted by the parser), read: refused in one line with
    // the reason past the bound, read whole at it.
    void expectReadWithin(const Reader& reader, const NodeKind& kind, size_t nodes)
    {
        const size_t bound = ccXmlNodesBound();
        SCOPED_TRACE(kind.what);
        SCOPED_TRACE(nodes);
        const std::string plain = reader.document("", "");
        const test::XmlParserWork own = test::xmlParserWork(plain.data(), plain.size());
        ASSERT_TRUE(own.parsed);
        const std::string these = nodesOf(kind, nodes, own.textsMade + own.commentsMade);
        const std::string text = kind.atTop ? reader.document(these, "") : reader.document("", these);
        std::string refusal;
        const bool read = reader.read(text, &refusal);
        if (nodes > bound) {
            EXPECT_FALSE(read);
            EXPECT_NE(refusal.find(nodesPast(bound)), std::string::npos) << refusal;
            EXPECT_EQ(refusal.find(" lines: "), std::string::npos) << refusal;
        } else {
            EXPECT_TRUE(read) << refusal;
            EXPECT_EQ(refusal.find("nodes"), std::string::npos) << refusal;
        }
    }

    test::TempDir dir;
};

}  // namespace

// Each kind of node at the bound and one past it, in every reader. Counted
// as nothing, each took the parser's whole tree: a sprite sheet of "a<!>"
// 893 MB and 7 s at 16 MiB.
TEST_F(XmlNodeBoundTest, EveryReaderRefusesOneNodePastTheBoundInOneLineAndReadsAtIt)
{
    ccSetXmlNodesBoundForTesting(kSmallBound);
    for (const Reader& reader : readers()) {
        SCOPED_TRACE(reader.what);
        std::string refusal;
        EXPECT_TRUE(reader.read(reader.document("", ""), &refusal)) << refusal;
        for (const NodeKind& kind : kKinds) {
            for (size_t nodes : {kSmallBound, kSmallBound + 1}) {
                expectReadWithin(reader, kind, nodes);
            }
        }
    }
}

// The real bound, 256 Ki, is the readers' own: the bound the test above
// sets small is it otherwise, in every reader, and the map's. Past it, one
// node, in the fewest bytes a node (512 KiB): through the count the readers
// but the map's share, and through the map's; at it, read whole once.
TEST_F(XmlNodeBoundTest, TheRealBoundIsEveryReadersOwn)
{
    ASSERT_EQ(kMaxXmlNodes, size_t(1) << 18);
    ASSERT_EQ(ccXmlNodesBound(), kMaxXmlNodes);
    ASSERT_EQ(CCTMXMapLimits().nodes, kMaxXmlNodes);
    const std::vector<Reader> all = readers();
    const auto reader = [&](const std::string& what) {
        for (const Reader& r : all) {
            if (what == r.what) return r;
        }
        ADD_FAILURE() << "no reader " << what;
        return all[0];
    };
    for (const char* what : {"a SAX document", "a TMX map"}) {
        SCOPED_TRACE(what);
        expectReadWithin(reader(what), kKinds[0], kMaxXmlNodes + 1);
    }
    SCOPED_TRACE("a property list");
    expectReadWithin(reader("a property list"), kKinds[0], kMaxXmlNodes);
}
