#pragma once
// Bounds checked on an XML text before a parser sees it. The parsers nest
// by recursion (freeing a deep tree, after an error too) and look for a
// repeated attribute name by walking the element's attributes, so too deep
// a text exhausts the stack and an element of tens of thousands of
// attributes takes quadratic time. And every parser builds the whole
// document before its reader's own bounds apply: each element is a node of
// the tree (about 100 bytes in either parser) whatever the reader then
// makes of it, and so is each text run, comment, CDATA section and other
// markup. One scan of the text finds all of these.

#include <cstddef>
#include <string>

namespace basalt {

// Most attributes one element, and one text, may have: far beyond any real
// map, armature or preferences file, far below where the parser's repeated
// name check is felt.
constexpr size_t kMaxXmlAttributesPerElement = 256;
constexpr size_t kMaxXmlAttributes = size_t(1) << 20;
// Deepest element nesting of a document (the parser refuses deeper text
// itself well before this).
constexpr int kMaxXmlDepth = 256;
// Most elements of one text, empty ones included: 256 Ki, a tree of about
// 30 MB. The largest real content files (a sprite sheet of a few thousand
// frames, an armature's key frames, a map's objects) hold tens of
// thousands.
constexpr size_t kMaxXmlElements = size_t(1) << 18;
// Most nodes of other kinds one text makes the parser build, bounded as the
// elements are and for the same memory: text runs (whitespace alone between
// markup makes none), CDATA sections, comments, declarations (<?...?>) and
// other <!...> markup. tinyxml2 9 keeps each in an object of 104 to 112
// bytes (an element's is 120): 256 Ki take about 28 MB. "a<!>" makes two in
// four bytes, so that 16 MiB of it once built 8.4 million (900 MB); real
// content files hold at most a few thousand, mostly texts of elements.
constexpr size_t kMaxXmlNodes = size_t(1) << 18;
// Largest XML content file read (maps, tilesets, property lists, armature
// files), refused unread past it: real ones take well under 1 MiB, a map at
// its cell bound with its layers in uncompressed base64 under 6 MiB.
constexpr size_t kMaxXmlFileBytes = size_t(16) << 20;

// How the parser reads markup: single or double quotes guard
// attribute values in tags; an instruction ends at its first "?>" and any
// other "<!" at its first '>'; the text ends at its first zero byte (the
// document parser).
enum class XmlQuotes {
    SingleOrDouble
};

// What a scan found, counted up to the limits given (the scan stops at the
// first one passed).
struct XmlShape
{
    int depth = 0;              // deepest element nesting
    size_t mostAttributes = 0;  // most attributes of one tag, end tags too
    size_t attributes = 0;      // attributes of the whole text
    size_t elements = 0;        // elements of the whole text
    // Nodes besides elements, by the parser's two pools for them (their sum
    // is held to the nodes' limit): text runs and CDATA sections; comments,
    // declarations and other <!...>.
    size_t texts = 0;
    size_t comments = 0;
};

// Scans the text the way the parser reads it: comments, CDATA sections,
// processing instructions and the document type (with its internal subset)
// are skipped, a start tag not ending in "/>" opens a level and an end tag
// closes one (whitespace may stand between its '<' and its '/', as the
// parser skips it there: "< /x>" closes x). Elements of every kind count, empty ones too. The document
// parser (XmlQuotes::SingleOrDouble) reads an end tag as it reads a start
// tag: it parses the attributes, each name checked against those before
// it, before it drops them, and keeps "</x/>" as an empty element. So an
// end tag's attributes count as a start tag's, and "</x/>" is an element.
// Every other node the parser makes counts too: each comment, CDATA
// section, <?...?> and <!...>, and each run of text between markup that
// holds more than whitespace (the parser skips whitespace before it looks
// for a node, and its text ends at the next '<'), the runs at the top of
// the document and the one the text ends in included.
XmlShape ccXmlShape(const char* data, size_t length, XmlQuotes quotes, int depthLimit,
                    size_t attributesPerElementLimit = kMaxXmlAttributesPerElement,
                    size_t attributesLimit = kMaxXmlAttributes, size_t elementsLimit = kMaxXmlElements,
                    size_t nodesLimit = kMaxXmlNodes);

// Content a reader leaves unread, known by the start tag of the element
// holding it: an element named `element` whose first attribute named
// `attribute` is missing or empty. A map's layer data in the XML tile form
// (a <data> without an encoding) is one element a cell, which the map
// reader does not read: cut from the text, its cells cost one scan of
// their bytes rather than a node of the parser's tree each.
struct XmlUnreadContent
{
    const char* element;
    const char* attribute;
};

// Scans the text as ccXmlShape does, and cuts the content of every element
// `unread` picks (its start and end tags stay). The limits are counted on
// what is left: the elements, attributes and other nodes cut are not, nor
// their nesting, as the parser never sees them, so they cost what their bytes cost to
// scan. What the content holds is not checked either: a fault in it is not
// one the reader would have met. *kept receives the text left, the cut
// content's line breaks kept so that the parser's line numbers stay those
// of the text; it stays empty when nothing is cut (the text is then parsed
// as it is), and is whole only for a shape within the limits.
XmlShape ccXmlShapeCuttingUnread(const char* data, size_t length, XmlQuotes quotes, int depthLimit,
                                 size_t attributesPerElementLimit, size_t attributesLimit, size_t elementsLimit,
                                 const XmlUnreadContent& unread, std::string* kept, size_t nodesLimit = kMaxXmlNodes);

// A root dictionary whose entries a reader keeps only some of (a property
// list read for a few of its keys): the document's element named
// `dictionary`, or the first child element of its element named `wrapper`,
// holds its entries as pairs of child elements, a `key` element and the
// value after it, whatever its name.
struct XmlRootEntries
{
    const char* wrapper;
    const char* dictionary;
    const char* key;
    // Appends a run of a key's text, as the parser holds it (line ends read
    // as '\n', entities as they stand), decoded as the reader decodes it;
    // false when the reader refuses it.
    bool (*decodeText)(const char* text, std::string& out);
    // Whether the entry of a decoded key stays; null: every entry stays.
    bool (*keep)(const char* key);
    // The children of the dictionary (its elements, keys and values, as the
    // parser makes them) that open elements deeper than `childDepthLimit`
    // (elements open from the document's top, the one opened included; an
    // empty element opens none): the parser refuses a whole text for one,
    // so the child's content (its own start and end tags stay) is replaced
    // by a comment holding `deepMark` alone, for the reader to drop that
    // child alone. The mark is the one place the reader learns of the cut.
    // Null: none is cut.
    const char* deepMark = nullptr;
    int childDepthLimit = 0;
};

// Scans the text as ccXmlShape does, and cuts every entry of the root
// dictionary whose key `entries.keep` does not keep: the key element, the
// value and what stands between them; and the content of every child of
// the dictionary nested past `entries.childDepthLimit`. Elements are named
// as the parser names them ("< key>" is a key, and so is "</key/>", an
// empty element to the parser). Only a key of plain text
// is read (its start tag, text holding no markup, its end tag), its text
// decoded by `entries.decodeText`; an entry whose key holds a comment,
// CDATA or other markup, text the reader refuses, or ends the text, stays
// for the parser to read, and so does the rest of a dictionary whose pairs
// the scan loses (a value where a key is due): the reader meets them as
// before. The limits are counted on what is left: the elements and
// attributes cut are not, nor their nesting, as the parser never sees
// them, and what a cut value holds is not checked either (a fault in it is
// not one the reader would have met), but for where it ends: at an end
// tag inside a cut part that does not name the element it closes, the
// parser would not end that part where the scan does, so the scan cuts
// nothing from that part on and leaves the text to the parser, which
// refuses it. Each byte is read a few times at most, whatever the shape. *kept as for ccXmlShapeCuttingUnread: the cut parts'
// line breaks kept, empty when nothing is cut.
XmlShape ccXmlShapeCuttingRootEntries(const char* data, size_t length, XmlQuotes quotes, int depthLimit,
                                      size_t attributesPerElementLimit, size_t attributesLimit, size_t elementsLimit,
                                      const XmlRootEntries& entries, std::string* kept,
                                      size_t nodesLimit = kMaxXmlNodes);

// Why a scanned shape passes the depth limit given or the other limits
// above ("elements nested deeper than 256 levels", "more than 262144
// elements", "more than 262144 text, comment, CDATA, <!...> and <?...?>
// nodes"...); empty when it stays within them.
std::string ccXmlShapeBeyondLimits(const XmlShape& shape, int depthLimit = kMaxXmlDepth);

// True when a document stays within the limits above, read with single or
// double quotes; else false with the reason in *why when given.
bool ccXmlWithinLimits(const char* data, size_t length, std::string* why = nullptr);

// The nodes' bound ccXmlShapeBeyondLimits and ccXmlWithinLimits hold a text
// to: kMaxXmlNodes. Tests set it lower (0 sets it back), so that a text one
// node past it is a small fixture in every reader those two guard; a
// program never does. A map's bound is its own (CCTMXMapLimits).
size_t ccXmlNodesBound();
void ccSetXmlNodesBoundForTesting(size_t bound);

}  // namespace basalt
