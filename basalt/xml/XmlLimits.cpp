#include "basalt/xml/XmlLimits.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>

namespace basalt {

namespace {

std::atomic<size_t> nodesBound{kMaxXmlNodes};

bool startsWith(const char* p, const char* end, const char* prefix)
{
    size_t n = std::strlen(prefix);
    return static_cast<size_t>(end - p) >= n && std::memcmp(p, prefix, n) == 0;
}

// Just past the first `what` at or after p, or end.
const char* pastText(const char* p, const char* end, const char* what)
{
    size_t n = std::strlen(what);
    const void* at = memmem(p, static_cast<size_t>(end - p), what, n);
    return at ? static_cast<const char*>(at) + n : end;
}

bool opensQuote(char c, XmlQuotes quotes)
{
    return c == '"' || (c == '\'' && quotes == XmlQuotes::SingleOrDouble);
}

// Just past the first `what` at or after p outside quoted values, or end;
// the parser skips quoted values in tags, instructions and document types
// whole. *equals (when given) counts the '=' signs outside quotes on the
// way: one per attribute of a start tag.
const char* pastUnquoted(const char* p, const char* end, const char* what, XmlQuotes quotes, size_t* equals = nullptr)
{
    size_t n = std::strlen(what);
    char quote = 0;
    for (; p < end; ++p) {
        if (quote) {
            if (*p == quote) quote = 0;
        } else if (opensQuote(*p, quotes)) {
            quote = *p;
        } else if ((n == 0 || *p == what[0]) && startsWith(p, end, what)) {
            // The first byte decides for nearly every position: the whole
            // comparison runs only where it may match.
            return p + n;
        } else if (*p == '=' && equals) {
            ++*equals;
        }
    }
    return end;
}

// Whitespace and name characters as the document parser takes them (any
// byte past ASCII is part of a name).
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isNameChar(char c)
{
    return static_cast<unsigned char>(c) >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c >= '0' && c <= '9') || c == '_' || c == ':' || c == '.' || c == '-';
}

// Whether a start tag (from just past its '<' to just past its '>') is one
// whose content the reader leaves unread. Names and attributes are read as
// the document parser reads them; a tag it would refuse is not picked, and
// neither is one whose attribute is not plainly empty, so that content is
// cut only where the reader is sure to leave it.
bool picksUnread(const char* p, const char* close, const XmlUnreadContent& unread)
{
    const size_t nameLength = std::strlen(unread.element);
    if (static_cast<size_t>(close - p) <= nameLength || std::memcmp(p, unread.element, nameLength) != 0 ||
        isNameChar(p[nameLength])) {
        return false;
    }
    const size_t attributeLength = std::strlen(unread.attribute);
    for (p += nameLength;;) {
        while (p < close && isSpace(*p)) ++p;
        if (p >= close || *p == '/' || *p == '>') return true;  // no such attribute
        const char* name = p;
        while (p < close && isNameChar(*p)) ++p;
        const bool wanted = static_cast<size_t>(p - name) == attributeLength &&
                            std::memcmp(name, unread.attribute, attributeLength) == 0;
        while (p < close && isSpace(*p)) ++p;
        if (p == name || p >= close || *p != '=') return false;
        for (++p; p < close && isSpace(*p);) ++p;
        if (p >= close || (*p != '"' && *p != '\'')) return false;
        const char* value = p + 1;
        p = static_cast<const char*>(std::memchr(value, *p, static_cast<size_t>(close - value)));
        if (!p) return false;
        if (wanted) return p == value;  // the first of a repeated name counts
        ++p;
    }
}

// Whether the parser makes a text node of the run from p to end: it skips
// whitespace before it looks for a node.
bool holdsText(const char* p, const char* end)
{
    while (p < end && isSpace(*p)) ++p;
    return p < end;
}

// Appends the text from *copied up to `from`, then the line breaks of the
// cut content from `from` up to `to`; *copied moves to `to`.
void keepUpTo(const char** copied, const char* from, const char* to, std::string* kept)
{
    kept->append(*copied, from);
    for (const char* p = from; (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(to - p)))); ++p) {
        kept->push_back('\n');
    }
    *copied = to;
}

XmlShape scanShape(const char* data, size_t length, XmlQuotes quotes, int depthLimit, size_t attributesPerElementLimit,
                   size_t attributesLimit, size_t elementsLimit, size_t nodesLimit, const XmlUnreadContent* unread,
                   std::string* kept)
{
    XmlShape shape;
    const char* p = data;
    const char* end = data + length;
    if (quotes == XmlQuotes::SingleOrDouble && length > 0) {
        // The document parser reads the text up to its first zero.
        if (const void* zero = std::memchr(data, 0, length)) end = static_cast<const char*>(zero);
    }
    int depth = 0;
    // While content is cut: the nesting of the element holding it, where
    // the content starts, and how far the text is in *kept.
    int cutDepth = 0;
    const char* cutFrom = nullptr;
    const char* copied = data;
    // The document parser skips whitespace and a byte-order mark before the
    // first node.
    while (p < end && isSpace(*p)) ++p;
    if (startsWith(p, end, "\xEF\xBB\xBF")) p += 3;
    // Counts a node other than an element, of the parser's text pool or its
    // comment pool; true once the shape passes the nodes' limit.
    auto countNode = [&](size_t* pool) {
        ++*pool;
        return shape.texts + shape.comments > nodesLimit;
    };
    // Counts a tag's attributes, and the element it makes when it makes one
    // (one level below `depth`); true once the shape passes a limit.
    auto countTag = [&](size_t attributes, bool element) {
        shape.mostAttributes = std::max(shape.mostAttributes, attributes);
        shape.attributes += attributes;
        if (element) {
            shape.depth = std::max(shape.depth, depth + 1);
            ++shape.elements;
        }
        return shape.depth > depthLimit || shape.mostAttributes > attributesPerElementLimit ||
               shape.attributes > attributesLimit || shape.elements > elementsLimit;
    };
    while (p < end) {
        const void* open = std::memchr(p, '<', static_cast<size_t>(end - p));
        const char* tag = open ? static_cast<const char*>(open) : end;
        // The text before it (cut content aside) is a node of its own, the
        // text the document ends in too.
        if (!cutDepth && holdsText(p, tag) && countNode(&shape.texts)) return shape;
        if (!open) {
            break;
        }
        p = tag + 1;
        if (startsWith(p, end, "!--")) {
            p = pastText(p + 3, end, "-->");
            if (!cutDepth && countNode(&shape.comments)) return shape;
        } else if (startsWith(p, end, "![CDATA[")) {
            p = pastText(p + 8, end, "]]>");
            if (!cutDepth && countNode(&shape.texts)) return shape;
        } else if (quotes == XmlQuotes::SingleOrDouble && p < end && (*p == '?' || *p == '!')) {
            // This parser ends an instruction at its first "?>" and any
            // other "<!" at its first '>', quotes or not.
            p = *p == '?' ? pastText(p + 1, end, "?>") : pastText(p + 1, end, ">");
            if (!cutDepth && countNode(&shape.comments)) return shape;
        } else if (p < end && *p == '/') {
            // The document parser reads an end tag as it reads a start tag:
            // it parses the attributes, checking each name against those
            // before it, before it drops them, and keeps "</x/>" as an empty
            // element. Its attributes count as a start tag's, and so does
            // the element it keeps.
            size_t attributes = 0;
            const char* close = pastUnquoted(p, end, ">", quotes, &attributes);
            const bool empty = close - p >= 2 && close[-1] == '>' && close[-2] == '/';
            p = close;
            if (!empty) {
                depth = std::max(depth - 1, 0);
                if (cutDepth > depth) {
                    // The end tag of the element whose content is cut.
                    keepUpTo(&copied, cutFrom, tag, kept);
                    cutDepth = 0;
                }
            }
            if (!cutDepth && countTag(attributes, empty)) return shape;
        } else {
            // An empty element (<true/>, <array/>) is a value one level
            // down that opens nothing.
            size_t attributes = 0;
            const char* close = pastUnquoted(p, end, ">", quotes, &attributes);
            bool empty = close - p >= 2 && close[-1] == '>' && close[-2] == '/';
            if (cutDepth) {
                // In cut content: only its end is looked for.
                p = close;
                if (!empty) ++depth;
                continue;
            }
            const bool cut = unread && !empty && picksUnread(p, close, *unread);
            p = close;
            if (countTag(attributes, true)) return shape;
            if (!empty) {
                ++depth;
            }
            if (cut) {
                cutDepth = depth;
                cutFrom = close;
            }
        }
    }
    if (cutDepth) {
        // The text ends in cut content: the parser finds the element open.
        keepUpTo(&copied, cutFrom, end, kept);
    }
    if (copied != data) {
        kept->append(copied, end);
    }
    return shape;
}

}  // namespace

XmlShape ccXmlShape(const char* data, size_t length, XmlQuotes quotes, int depthLimit, size_t attributesPerElementLimit,
                    size_t attributesLimit, size_t elementsLimit, size_t nodesLimit)
{
    return scanShape(data, length, quotes, depthLimit, attributesPerElementLimit, attributesLimit, elementsLimit,
                     nodesLimit, nullptr, nullptr);
}

XmlShape ccXmlShapeCuttingUnread(const char* data, size_t length, XmlQuotes quotes, int depthLimit,
                                 size_t attributesPerElementLimit, size_t attributesLimit, size_t elementsLimit,
                                 const XmlUnreadContent& unread, std::string* kept, size_t nodesLimit)
{
    kept->clear();
    return scanShape(data, length, quotes, depthLimit, attributesPerElementLimit, attributesLimit, elementsLimit,
                     nodesLimit, &unread, kept);
}

std::string ccXmlShapeBeyondLimits(const XmlShape& shape, int depthLimit)
{
    if (shape.depth > depthLimit) {
        return "elements nested deeper than " + std::to_string(depthLimit) + " levels";
    }
    if (shape.mostAttributes > kMaxXmlAttributesPerElement) {
        return "an element with more than " + std::to_string(kMaxXmlAttributesPerElement) + " attributes";
    }
    if (shape.attributes > kMaxXmlAttributes) {
        return "more than " + std::to_string(kMaxXmlAttributes) + " attributes";
    }
    if (shape.elements > kMaxXmlElements) {
        return "more than " + std::to_string(kMaxXmlElements) + " elements";
    }
    const size_t nodes = ccXmlNodesBound();
    if (shape.texts + shape.comments > nodes) {
        return "more than " + std::to_string(nodes) + " text, comment, CDATA, <!...> and <?...?> nodes";
    }
    return std::string();
}

bool ccXmlWithinLimits(const char* data, size_t length, std::string* why)
{
    std::string reason = ccXmlShapeBeyondLimits(ccXmlShape(data, length, XmlQuotes::SingleOrDouble, kMaxXmlDepth,
                                                           kMaxXmlAttributesPerElement, kMaxXmlAttributes,
                                                           kMaxXmlElements, ccXmlNodesBound()),
                                                kMaxXmlDepth);
    if (reason.empty()) return true;
    if (why) *why = reason;
    return false;
}

size_t ccXmlNodesBound()
{
    return nodesBound.load(std::memory_order_relaxed);
}

void ccSetXmlNodesBoundForTesting(size_t bound)
{
    nodesBound.store(bound ? bound : kMaxXmlNodes, std::memory_order_relaxed);
}

}  // namespace basalt
