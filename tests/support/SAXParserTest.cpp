// The SAX parser: events in document order with attribute arrays, decoded
// entities, no events for comments and declarations, and failure (with no
// events at all) for documents that are not well-formed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basalt/xml/XmlLimits.h"
#include "basalt/support/CCSAXParser.h"
#include "support/TestFiles.h"
#include "support/XmlParserWork.h"

using namespace basalt;

namespace {

// Writes every event as one line: "<name a=1 b=2", "text:...", ">name".
class Recorder : public CCSAXDelegator
{
public:
    void startElement(void* ctx, const char* name, const char** atts) override
    {
        contexts.push_back(ctx);
        std::string line = std::string("<") + name;
        int i = 0;
        for (; atts[i]; i += 2) line += std::string(" ") + atts[i] + "=" + atts[i + 1];
        events.push_back(line);
    }
    void endElement(void* ctx, const char* name) override
    {
        contexts.push_back(ctx);
        events.push_back(std::string(">") + name);
    }
    void textHandler(void* ctx, const char* text, int len) override
    {
        contexts.push_back(ctx);
        EXPECT_EQ((size_t)len, std::string(text).size());
        events.push_back("text:" + std::string(text, (size_t)len));
    }
    std::vector<std::string> events;
    std::vector<void*> contexts;
};

// Counts the events: for documents of hundreds of thousands of elements,
// where a line kept for each event cost more than the parse.
class Counter : public CCSAXDelegator
{
public:
    void startElement(void*, const char*, const char**) override { ++events; }
    void endElement(void*, const char*) override { ++events; }
    void textHandler(void*, const char*, int) override { ++events; }
    size_t events = 0;
};

bool parseText(CCSAXParser& parser, const std::string& xml)
{
    return parser.parse(xml.data(), (unsigned int)xml.size());
}

TEST(SAXParser, ReportsElementsAttributesAndTextInDocumentOrder)
{
    Recorder rec;
    CCSAXParser parser;
    ASSERT_TRUE(parser.init("UTF-8"));
    parser.setDelegator(&rec);
    std::string xml = "<?xml version=\"1.0\"?>\n<!-- a comment -->"
                      "<root a=\"1\" b=\"2\">head<child/>mid<other x=\"&amp;&lt;\">A &amp; B</other>tail</root>";
    ASSERT_TRUE(parseText(parser, xml));
    std::vector<std::string> expected = {"<root a=1 b=2", "text:head",  "<child", ">child",    "text:mid",
                                         "<other x=&<",   "text:A & B", ">other", "text:tail", ">root"};
    EXPECT_EQ(rec.events, expected);
    for (void* ctx : rec.contexts) EXPECT_EQ(ctx, &parser);
}

TEST(SAXParser, MalformedDocumentsFailWithoutEvents)
{
    const char* cases[] = {
        "<root><child></root>",     // mismatched end
        "<root a=\"1\" a=\"2\"/>",  // repeated attribute
        "<root><child>",            // cut short
        "no markup at all",         //
        "<root/><second/>",         // two roots
        "",                         //
    };
    for (const char* xml : cases) {
        SCOPED_TRACE(xml);
        Recorder rec;
        CCSAXParser parser;
        parser.setDelegator(&rec);
        EXPECT_FALSE(parseText(parser, xml));
        EXPECT_TRUE(rec.events.empty());
    }
}

TEST(SAXParser, ParsesExactlyTheGivenLength)
{
    Recorder rec;
    CCSAXParser parser;
    parser.setDelegator(&rec);
    std::string xml = "<a>x</a>garbage that is not XML";
    EXPECT_TRUE(parser.parse(xml.data(), 8));
    EXPECT_EQ(rec.events, (std::vector<std::string>{"<a", "text:x", ">a"}));
    EXPECT_FALSE(parser.parse(xml.data(), 6));
}

TEST(SAXParser, FileFormReadsFilesAndFailsOnMissingEmptyOrBadOnes)
{
    test::TempDir dir;
    ASSERT_TRUE(test::writeText(dir.file("good.xml"), "<m v=\"3\"/>"));
    ASSERT_TRUE(test::writeText(dir.file("empty.xml"), ""));
    ASSERT_TRUE(test::writeText(dir.file("bad.xml"), "<m><n></m>"));

    Recorder rec;
    CCSAXParser parser;
    parser.setDelegator(&rec);
    EXPECT_TRUE(parser.parse(dir.file("good.xml").c_str()));
    EXPECT_EQ(rec.events, (std::vector<std::string>{"<m v=3", ">m"}));
    rec.events.clear();
    // A file that cannot be read says why.
    EXPECT_FALSE(parser.parse(dir.file("missing.xml").c_str()));
    EXPECT_STREQ(parser.getLastError(), "No such file or directory");
    EXPECT_FALSE(parser.parse(dir.path().c_str()));
    EXPECT_STREQ(parser.getLastError(), "Is a directory");
    EXPECT_FALSE(parser.parse(dir.file("empty.xml").c_str()));
    EXPECT_FALSE(parser.parse(dir.file("bad.xml").c_str()));
    EXPECT_TRUE(rec.events.empty());
}

TEST(SAXParser, WithoutADelegatorNothingIsParsed)
{
    CCSAXParser parser;
    std::string xml = "<a/>";
    EXPECT_FALSE(parseText(parser, xml));
}

TEST(SAXParser, DeeplyNestedInputFailsWithoutExhaustingTheStack)
{
    Recorder rec;
    CCSAXParser parser;
    parser.setDelegator(&rec);
    std::string xml;
    for (int i = 0; i < 100000; ++i) xml += "<a>";
    EXPECT_FALSE(parseText(parser, xml));
    EXPECT_TRUE(rec.events.empty());
}

// n attributes a0="" a1="" ... with the quote given.
std::string attributes(int n, char quote = '"')
{
    return test::emptyAttributes(n, quote);
}

// Elements of very many attributes take the parser quadratic time: refused
// before it sees them, however the attributes hide from a plain scan.
TEST(SAXParser, ElementsAndDocumentsOfTooManyAttributesAreRefused)
{
    // The same element each time: built once, then repeated.
    const std::string manyElements = basalt::test::repeated("<e" + attributes(256) + "/>", 4097);
    struct Case
    {
        const char* what;
        std::string xml;
        bool parses;
    } cases[] = {
        {"256 attributes", "<r" + attributes(256) + "/>", true},
        {"257 attributes", "<r" + attributes(257) + "/>", false},
        {"50,000 attributes", "<r" + attributes(50000) + "/>", false},
        {"single quotes", "<r" + attributes(257, '\'') + "/>", false},
        {"after a '>' in single quotes", "<r q='>'" + attributes(257) + "/>", false},
        {"after a double quote in single quotes", "<r q='\"'" + attributes(257) + " z='\"'/>", false},
        {"after a quote in an instruction", "<?pi '?><r" + attributes(257) + "/><!-- '?> -->", false},
        {"after a quote in a declaration", "<!X '><r" + attributes(257) + "/><!-- '> -->", false},
        {"4,097 elements of 256", "<r>" + manyElements + "</r>", false},
        // The parser reads an end tag's attributes as a start tag's.
        {"256 attributes on an end tag", "<r></r" + attributes(256) + ">", true},
        {"257 attributes on an end tag", "<r></r" + attributes(257) + ">", false},
        {"on an end tag, in single quotes", "<r></r" + attributes(257, '\'') + ">", false},
        {"on an end tag, after a '>' in quotes", "<r></r q='>'" + attributes(257) + ">", false},
        {"on an end tag kept as an empty element", "<r></e" + attributes(257) + "/></r>", false},
        {"on the end tag of a nested element", "<r><e></e" + attributes(257) + "></r>", false},
        {"4,097 end tags of 256", "<r>" + test::repeated("<e></e" + attributes(256) + ">", 4097) + "</r>", false},
    };
    for (const Case& c : cases) {
        Recorder rec;
        CCSAXParser parser;
        parser.setDelegator(&rec);
        EXPECT_EQ(c.parses, parseText(parser, c.xml)) << c.what;
        if (!c.parses) {
            EXPECT_TRUE(rec.events.empty()) << c.what;
            EXPECT_NE(std::string(parser.getLastError()).find("attributes"), std::string::npos)
                << c.what << ": " << parser.getLastError();
        }
    }
}

// The count reads every tag as the parser does, whatever its shape: an end
// tag's attributes are parsed, each name checked against those before it,
// and "</x/>" is an empty element one level down. Each row is held to what
// the parser makes of it (tests/support/XmlParserWork.h) as well as to the
// count: the elements and nesting of its tree, the attributes it parses
// (those of end tags freed as soon as read, and the one it fails on, which
// has no '=' for the count to see) and the most of one tag.
TEST(SAXParser, TheCountReadsEveryTagAsTheParserDoes)
{
    struct Case
    {
        const char* what;
        std::string xml;
        bool parses;
        size_t elements;  // counted; built too when it parses
        int depth;
        size_t attributes;  // counted
        size_t most;        // counted, of one tag; the parser's too when it parses
        size_t parsed;      // attributes the parser parses
    };
    const Case cases[] = {
        {"an end tag's attributes", "<r></r a=\"1\" b=\"2\">", true, 1, 1, 2, 2, 2},
        {"spaces and line breaks around them", "<r></r\n\ta = \"1\"\r\n b\f=\v'2' >", true, 1, 1, 2, 2, 2},
        {"a '>' quoted in them", "<r></r a=\">\" b='>'>", true, 1, 1, 2, 2, 2},
        {"a quote of the other kind in them", "<r></r a=\"'\" b='\"'>", true, 1, 1, 2, 2, 2},
        {"a '/' and a '/>' quoted in them", "<r></r a=\"/\" b='/>'>", true, 1, 1, 2, 2, 2},
        {"no space between them", "<r a=\"1\"b=\"2\"></r c=\"3\"d='4'>", true, 1, 1, 4, 2, 4},
        {"many of them", "<r></r" + attributes(300) + ">", true, 1, 1, 300, 300, 300},
        {"on a nested end tag", "<r><x></x a='1' b='2' c='3'></r>", true, 2, 2, 3, 3, 3},
        {"on an end tag after the root", "<r/></r a=\"1\">", true, 1, 1, 1, 1, 1},
        {"an end tag kept as an empty element", "<r></x/></r>", true, 2, 2, 0, 0, 0},
        {"with attributes", "<r></x a='1' b=\"2\"/></r>", true, 2, 2, 2, 2, 2},
        {"with spaces before its name", "<r>< /x a='1'/></r>", true, 2, 2, 1, 1, 1},
        {"many of them", "<r>" + test::repeated("</x/>", 5) + "</r>", true, 6, 2, 0, 0, 0},
        {"at the root's level, the root left open", "<r></r a=\"1\"/>", false, 2, 2, 1, 1, 1},
        {"a repeated name", "<r></r a=\"1\" a=\"2\">", false, 1, 1, 2, 2, 2},
        {"a name without a value", "<r></r a>", false, 1, 1, 0, 0, 1},
        {"a '/' before the '>' apart", "<r></r a=\"1\" / >", false, 1, 1, 1, 1, 1},
        {"a space after the '/'", "<r></ r>", false, 1, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const XmlShape shape = ccXmlShape(c.xml.data(), c.xml.size(), XmlQuotes::SingleOrDouble, kMaxXmlDepth, SIZE_MAX,
                                          SIZE_MAX, SIZE_MAX, SIZE_MAX);
        EXPECT_EQ(shape.elements, c.elements);
        EXPECT_EQ(shape.depth, c.depth);
        EXPECT_EQ(shape.attributes, c.attributes);
        EXPECT_EQ(shape.mostAttributes, c.most);

        const test::XmlParserWork work = test::xmlParserWork(c.xml.data(), c.xml.size());
        EXPECT_EQ(work.parsed, c.parses);
        EXPECT_EQ(work.attributesMade, c.parsed);
        EXPECT_LE(work.elementsPeak, c.elements + 1);
        if (c.parses) {
            EXPECT_EQ(work.elements, c.elements);
            EXPECT_EQ(work.depth, c.depth);
            EXPECT_EQ(std::max(work.mostAttributes, work.endTagAttributesAtLeast), c.most);
        }
    }
}

// Every node the parser makes counts, by the two pools it keeps them in: its
// text nodes (each run of text between markup that holds more than
// whitespace, and each CDATA section) and its comment nodes (comments,
// <?...?> and other <!...>). Each row is held to the parser's own pools
// (tests/support/XmlParserWork.h) as well as to the figures given: a text the
// parser fails on too, whose node is made before the failure.
TEST(SAXParser, TheCountTakesEveryNodeTheParserMakes)
{
    struct Case
    {
        const char* what;
        std::string xml;
        bool parses;
        size_t texts;
        size_t comments;
    };
    const Case cases[] = {
        {"a text", "<r>a</r>", true, 1, 0},
        {"a text split by a comment", "<r>a<!--c-->b</r>", true, 2, 1},
        {"a text split by CDATA", "<r>a<![CDATA[c]]>b</r>", true, 3, 0},
        {"a text split by elements", "<r>a<e/>b<e>c</e>d</r>", true, 4, 0},
        {"whitespace alone between markup", "<r> \t\r\n\v\f<e/>\n<!-- -->\n<e/>\n</r>\n", true, 0, 1},
        {"a text after whitespace, the whitespace its own", "<r>\n  a\n</r>", true, 1, 0},
        {"a byte past ASCII", "<r>\xc3\xa9</r>", true, 1, 0},
        {"an empty CDATA section", "<r><![CDATA[]]></r>", true, 1, 0},
        {"an empty comment", "<r><!----></r>", true, 0, 1},
        // The document type ends at its first '>': "]>" is a text.
        {"<!...> of every shape", "<!DOCTYPE r [<!ENTITY x 'y'>]><r><!><!x></r>", true, 1, 3},
        {"declarations", "<?xml version=\"1.0\"?><?\?><?x y?><r/>", true, 0, 3},
        {"a byte-order mark after whitespace", "\n\xEF\xBB\xBF\n<r/>", true, 0, 0},
        {"a byte-order mark inside", "<r>\xEF\xBB\xBF</r>", true, 1, 0},
        {"nodes around the root", "a<!--c--><r/>b<![CDATA[c]]><!x>", true, 3, 2},
        {"a run of them", test::repeated("a<!>", 100) + "<r/>", true, 100, 100},
        // The node the parser fails on is made before it fails.
        {"a text the document ends in", "<r/>a", false, 1, 0},
        {"a text a zero ends", "<r>a" + std::string(1, '\0') + "</r><!>", false, 1, 0},
        {"a comment left open", "<r><!-- c", false, 0, 1},
        {"a CDATA section left open", "<r><![CDATA[ c", false, 1, 0},
        {"a declaration inside an element", "<r><?x?></r>", false, 0, 1},
        {"a declaration after a comment", "<!--c--><?x?><r/>", false, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const XmlShape shape = ccXmlShape(c.xml.data(), c.xml.size(), XmlQuotes::SingleOrDouble, kMaxXmlDepth);
        EXPECT_EQ(shape.texts, c.texts);
        EXPECT_EQ(shape.comments, c.comments);

        const test::XmlParserWork work = test::xmlParserWork(c.xml.data(), c.xml.size());
        EXPECT_EQ(work.parsed, c.parses);
        EXPECT_EQ(work.textsMade, c.texts);
        EXPECT_EQ(work.commentsMade, c.comments);
    }
}

// The parser reads a text up to its first zero byte, and so do the counts
// before it: what follows a zero is neither built nor refused, and a zero
// inside the document leaves the parser's own error.
TEST(SAXParser, AZeroByteEndsTheTextForTheCountsAsForTheParser)
{
    const std::string z(1, '\0');
    const std::string deep = test::repeated("<x>", kMaxXmlDepth + 50);
    struct Case
    {
        const char* what;
        std::string xml;
        size_t events;  // 0: the parser's error
    };
    const Case cases[] = {
        {"nesting past the bound after the document", "<r><a/></r>" + z + deep, 4},
        {"elements past the bound after it", "<r/>" + z + test::repeated("<e/>", kMaxXmlElements + 1), 2},
        {"attributes past the bound after it", "<r/>" + z + "<e" + attributes(kMaxXmlAttributesPerElement + 1) + "/>",
         2},
        {"a zero in a start tag", "<r><a" + z + "\">" + deep, 0},
        {"a zero in an attribute's value", "<r a=\"" + z + "\">" + deep, 0},
        {"a zero in a comment", "<r><!--" + z + "-->" + deep, 0},
        {"a zero in text", "<r>a" + z + deep, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Counter rec;
        CCSAXParser parser;
        parser.setDelegator(&rec);
        EXPECT_EQ(c.events != 0, parseText(parser, c.xml));
        EXPECT_EQ(c.events, rec.events);
        if (!c.events) {
            EXPECT_NE(std::string(parser.getLastError()).find(" at line 1"), std::string::npos)
                << parser.getLastError();
        }
    }
}

// The parser builds every element before its reader sees one: a text of
// more than 256 Ki elements (each a node of about 100 bytes, empty or not)
// is refused before it is built, and a file past 16 MiB before it is read.
TEST(SAXParser, DocumentsOfTooManyElementsOrTooLargeFilesAreRefused)
{
    ASSERT_EQ(kMaxXmlElements, size_t(1) << 18);
    const std::string body = test::repeated("<e/>", kMaxXmlElements - 1);
    struct Case
    {
        const char* what;
        std::string xml;
        const char* refusal;  // nullptr: it parses
    };
    const Case cases[] = {
        {"256 Ki elements", "<r>" + body + "</r>", nullptr},
        {"256 Ki elements and one more", "<r>" + body + "<e/></r>", "more than 262144 elements"},
        {"256 Ki elements and one more, nested", "<r>" + body + "<e></e></r>", "more than 262144 elements"},
        // The parser keeps "</e/>" as an empty element.
        {"256 Ki elements and one more, an end tag kept", "<r>" + body + "</e/></r>", "more than 262144 elements"},
        {"256 Ki end tags kept as empty elements", "<r>" + test::repeated("</e/>", kMaxXmlElements) + "</r>",
         "more than 262144 elements"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Counter rec;
        CCSAXParser parser;
        parser.setDelegator(&rec);
        EXPECT_EQ(c.refusal == nullptr, parseText(parser, c.xml));
        if (c.refusal) {
            EXPECT_EQ(rec.events, 0u);
            EXPECT_STREQ(parser.getLastError(), c.refusal);
        } else {
            EXPECT_EQ(rec.events, 2 * kMaxXmlElements);
        }
    }

    // One byte past the bound. The file is refused from its size, unread:
    // its comment is a hole of the file system (read as zeros) rather than
    // sixteen megabytes written to disk.
    test::TempDir dir;
    ASSERT_TRUE(test::writeSparseText(dir.file("past.xml"), "<r><!--", kMaxXmlFileBytes + 1, "--></r>"));
    Recorder rec;
    CCSAXParser parser;
    parser.setDelegator(&rec);
    EXPECT_FALSE(parser.parse(dir.file("past.xml").c_str()));
    EXPECT_TRUE(rec.events.empty());
    EXPECT_STREQ(parser.getLastError(), "larger than the 16777216 bytes taken");
}

}  // namespace

// Content a reader leaves unread (here a <data> without an encoding) is cut
// before the parser sees it: its elements are neither counted nor built,
// wherever its end tag hides from a plain search, and the line breaks stay
// so that the parser's line numbers are the text's.
TEST(SAXParser, UnreadContentIsCutBeforeTheParserSeesIt)
{
    const XmlUnreadContent unread = {"data", "encoding"};
    struct Case
    {
        const char* what;
        std::string xml;
        std::string kept;  // empty: nothing cut
        size_t elements;   // counted on what is left
    } cases[] = {
        {"cells", "<m><data><tile gid=\"1\"/><tile/></data></m>", "<m><data></data></m>", 2},
        {"an empty encoding, line breaks", "<m><data encoding=''>\n<tile/>\r\n</data>\n</m>",
         "<m><data encoding=''>\n\n</data>\n</m>", 2},
        {"base64", "<m><data encoding=\"base64\">AQAAAA==</data></m>", "", 2},
        {"csv", "<m><data encoding = 'csv' >1</data></m>", "", 2},
        {"the first of a repeated name: empty", "<m><data x=\"1\" encoding=\"\" encoding=\"base64\"><a/></data></m>",
         "<m><data x=\"1\" encoding=\"\" encoding=\"base64\"></data></m>", 2},
        {"the first of a repeated name: base64", "<m><data encoding=\"base64\" encoding=\"\"><a/></data></m>", "", 3},
        {"an attribute that only ends like it", "<m><data xencoding=\"base64\"><a/></data></m>",
         "<m><data xencoding=\"base64\"></data></m>", 2},
        {"a name that only starts like it", "<m><database><a/></database></m>", "", 3},
        {"empty", "<m><data/><a/></m>", "", 3},
        {"nested, with its end tag in a comment, CDATA and quotes",
         "<m><data><chunk><tile/></chunk><!-- </data> --><![CDATA[</data>]]><t a=\"</data>\" b='>'/></data><b/></m>",
         "<m><data></data><b/></m>", 3},
        {"two of them", "<m><data><a/></data><data><a/><a/></data></m>", "<m><data></data><data></data></m>", 3},
        {"the text ending inside it", "<m><data><a/>\n<a/>", "<m><data>\n", 2},
        {"a zero byte inside it, which ends the text", "<m><data><a/>\n" + std::string(1, '\0') + "</data></m>",
         "<m><data>\n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string kept = "left over";
        const XmlShape shape = ccXmlShapeCuttingUnread(c.xml.data(), c.xml.size(), XmlQuotes::SingleOrDouble,
                                                       kMaxXmlDepth, kMaxXmlAttributesPerElement, kMaxXmlAttributes,
                                                       kMaxXmlElements, unread, &kept);
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(shape.elements, c.elements);
    }

    // 300,000 cells, their 300,000 attributes and deeper nesting than the
    // parser takes, against limits of 3 elements, 1 attribute and 2 levels.
    const std::string cells = "<m>\n<data>" + test::repeated("<tile gid=\"1\"/>", 300000) + test::repeated("<a>", 300) +
                              test::repeated("</a>", 300) + "</data>\n<x></m>";
    std::string kept;
    const XmlShape shape = ccXmlShapeCuttingUnread(cells.data(), cells.size(), XmlQuotes::SingleOrDouble, 2, 1, 1, 3,
                                                   unread, &kept);
    EXPECT_EQ(kept, "<m>\n<data></data>\n<x></m>");
    EXPECT_EQ(shape.elements, 3u);
    EXPECT_EQ(shape.attributes, 0u);
    EXPECT_EQ(shape.depth, 2);
    // What is left parses as the text did, to the same line.
    Recorder rec;
    CCSAXParser parser;
    parser.setDelegator(&rec);
    EXPECT_FALSE(parseText(parser, kept));
    EXPECT_NE(std::string(parser.getLastError()).find("at line 3"), std::string::npos) << parser.getLastError();
}
