#include "basalt/xml/XmlLimits.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <vector>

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

// A tag as the document parser names it, from just past its '<': it skips
// whitespace, takes an end tag's '/', then the name, so "< key>", "<\nkey>"
// and "< /key>" name key, and "</ key>" names nothing.
struct TagName
{
    const char* slash;  // an end tag's '/', null for a start tag
    const char* name;
    size_t length;

    bool is(const char* wanted) const
    {
        const size_t n = std::strlen(wanted);
        return length == n && std::memcmp(name, wanted, n) == 0;
    }
    bool is(const TagName& other) const { return length == other.length && std::memcmp(name, other.name, length) == 0; }
};

TagName tagName(const char* p, const char* end)
{
    while (p < end && isSpace(*p)) ++p;
    TagName tag{nullptr, p, 0};
    if (p < end && *p == '/') {
        tag.slash = p;
        tag.name = ++p;
    }
    while (p < end && isNameChar(*p)) ++p;
    tag.length = static_cast<size_t>(p - tag.name);
    return tag;
}

// Reads a tag's attributes from p (just past its name) as the document
// parser takes them, name="value" or name='value' each, the first value of
// the one named `wanted` (when given) in *found: where they end (the tag's
// '>' or '/', or end), null where the parser would refuse them.
const char* pastAttributes(const char* p, const char* end, const char* wanted = nullptr, std::string* found = nullptr)
{
    const size_t wantedLength = wanted ? std::strlen(wanted) : 0;
    for (bool seen = false;;) {
        while (p < end && isSpace(*p)) ++p;
        if (p >= end || *p == '/' || *p == '>') return p;
        const char* name = p;
        while (p < end && isNameChar(*p)) ++p;
        const bool isWanted = wanted && !seen && static_cast<size_t>(p - name) == wantedLength &&
                              std::memcmp(name, wanted, wantedLength) == 0;
        while (p < end && isSpace(*p)) ++p;
        if (p == name || p >= end || *p != '=') return nullptr;
        for (++p; p < end && isSpace(*p);) ++p;
        if (p >= end || (*p != '"' && *p != '\'')) return nullptr;
        const char* value = p + 1;
        p = static_cast<const char*>(std::memchr(value, *p, static_cast<size_t>(end - value)));
        if (!p) return nullptr;
        if (isWanted) found->assign(value, p);  // the first of a repeated name counts
        seen = seen || isWanted;
        ++p;
    }
}

// Whether a start tag (named `tag`, up to just past its '>') is one whose
// content the reader leaves unread. A tag the parser would refuse is not
// picked, and neither is one whose attribute is not plainly empty, so that
// content is cut only where the reader is sure to leave it.
bool picksUnread(const TagName& tag, const char* close, const XmlUnreadContent& unread)
{
    std::string value;
    return tag.is(unread.element) && pastAttributes(tag.name + tag.length, close, unread.attribute, &value) &&
           value.empty();
}

// Whether the parser makes a text node of the run from p to end: it skips
// whitespace before it looks for a node.
bool holdsText(const char* p, const char* end)
{
    while (p < end && isSpace(*p)) ++p;
    return p < end;
}

// Appends the text from *copied up to `from`, then the comment holding
// `mark` (when given) and the line breaks of the cut content from `from` up
// to `to`; *copied moves to `to`.
void keepUpTo(const char** copied, const char* from, const char* to, std::string* kept, const char* mark = nullptr)
{
    kept->append(*copied, from);
    if (mark) kept->append("<!--").append(mark).append("-->");
    for (const char* p = from; (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(to - p)))); ++p) {
        kept->push_back('\n');
    }
    *copied = to;
}

// Appends a text run as the parser holds it: a carriage return and a line
// feed, in either order, and either alone, read as one line feed.
void appendNormalized(const char* from, const char* to, std::string& out)
{
    for (const char* s = from; s < to; ++s) {
        if (*s == '\r' || *s == '\n') {
            out.push_back('\n');
            if (s + 1 < to && s[1] == (*s == '\r' ? '\n' : '\r')) ++s;
        } else {
            out.push_back(*s);
        }
    }
}

// The root dictionary's entries as the scan meets them: where they stand,
// which element of a pair comes next, and while an entry is cut how many
// of its two elements are still open or to come.
class RootEntryScan
{
public:
    explicit RootEntryScan(const XmlRootEntries& entries)
        : entries_(entries)
    {
    }

    // An element's tag outside cut content (named `name`, up to just past
    // its '>') with `depth` elements open: true when an entry is cut from
    // it on (the tag is its key's).
    bool cutsFrom(const TagName& name, const char* close, bool empty, int depth, const char* end)
    {
        childOpened_ = false;
        if (level_ == 0) {
            if (done_) return false;
            // The document's element, then the first child of a wrapper.
            const bool top = depth == 0 && !wrapped_;
            if ((depth == 0 && wrapped_) || (depth == 1 && !wrapped_) || depth > 1) {
                done_ = true;
            } else if (top && !empty && name.is(entries_.wrapper)) {
                wrapped_ = true;
            } else if (!empty && name.is(entries_.dictionary)) {
                level_ = depth + 1;
            } else {
                done_ = true;
            }
            return false;
        }
        if (depth < level_) {
            // Past the dictionary's end: another element is none of its.
            done_ = closed_ = true;
            return false;
        }
        if (depth > level_ || closed_) return false;
        childOpened_ = !empty;
        if (done_ || !entries_.keep) return false;
        const bool isKey = name.is(entries_.key);
        if (!keyNext_) {
            // The value of a key kept. A key there is the next key to the
            // reader, the kept one holding no value: it stays whatever its
            // name (cut, it would leave what follows it to stand as the
            // kept key's value), and its own value comes next.
            keyNext_ = !isKey;
            return false;
        }
        std::string key;
        if (!isKey) {
            // The reader refuses this dictionary: nothing more is cut.
            done_ = true;
            return false;
        }
        if ((!empty && !readKey(close, end, key)) || entries_.keep(key.c_str())) {
            keyNext_ = false;
            return false;
        }
        // The key's end tag (none for an empty one) and the value's close it.
        elementsLeft_ = empty ? 1 : 2;
        childOpened_ = false;
        return true;
    }

    // Whether the tag just taken opened a child of the dictionary.
    bool childOpened() const { return childOpened_; }

    // With `depth` elements open, a start tag that opens an element inside
    // a child of the dictionary past the depth its reader reads (an empty
    // one opens nothing): the child's depth (0 for any other tag), so that
    // its content is cut.
    int cutsDeepChild(int depth, bool empty) const
    {
        if (!entries_.deepMark || stopped_ || empty || level_ == 0 || closed_ || depth <= level_ ||
            depth < entries_.childDepthLimit) {
            return 0;
        }
        return level_ + 1;
    }

    const char* deepMark() const { return entries_.deepMark; }

    // One of a cut entry's elements ends: true when it was the value.
    bool entryEndsWith() { return --elementsLeft_ == 0; }

    // A tag at the entries' depth in a cut entry: true when it is a key
    // where the entry's value goes. The reader takes it for the next key,
    // the cut one holding no value, so the cut ends before it.
    bool keyEndsCut(const TagName& name) const { return elementsLeft_ == 1 && name.is(entries_.key); }

    // The dictionary ends in a cut entry, before its value.
    void endsUnpaired() { done_ = true; }

    // The elements open (`depth` of them), by name: the parser ends one
    // only at an end tag naming it.
    void opened(const TagName& name) { open_.push_back(name); }
    void closed()
    {
        if (!open_.empty()) open_.pop_back();
    }
    bool namesOpen(const TagName& name) const { return !open_.empty() && name.is(open_.back()); }

    // A cut part whose end the scan cannot place where the parser would,
    // with `depth` elements open before it: nothing more is cut.
    void stop(int depth)
    {
        done_ = stopped_ = true;
        open_.resize(static_cast<size_t>(depth));
    }

private:
    // Reads a key's content (from just past its start tag): plain text, as
    // the parser holds it and decoded by the reader's own decoding, then
    // the key's end tag (whose attributes the parser drops). False for a
    // key left to the parser: markup inside (a comment, CDATA, an element),
    // text the reader refuses, the text ending in it.
    bool readKey(const char* p, const char* end, std::string& key) const
    {
        const char* tag = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(end - p)));
        if (!tag) return false;
        // Whitespace alone is no text to the parser.
        if (holdsText(p, tag)) {
            std::string run;
            appendNormalized(p, tag, run);
            if (!entries_.decodeText(run.c_str(), key)) return false;
        }
        const TagName name = tagName(tag + 1, end);
        if (!name.slash || !name.is(entries_.key)) return false;
        const char* close = pastAttributes(name.name + name.length, end);
        return close && close < end && *close == '>';
    }

    const XmlRootEntries& entries_;
    bool done_ = false;
    bool stopped_ = false;  // nothing more is cut, deep content neither
    bool wrapped_ = false;  // the document's element is the wrapper
    int level_ = 0;
    bool closed_ = false;  // the dictionary has ended
    bool keyNext_ = true;
    int elementsLeft_ = 0;
    bool childOpened_ = false;
    std::vector<TagName> open_;
};

XmlShape scanShape(const char* data, size_t length, XmlQuotes quotes, int depthLimit, size_t attributesPerElementLimit,
                   size_t attributesLimit, size_t elementsLimit, size_t nodesLimit, const XmlUnreadContent* unread,
                   std::string* kept, RootEntryScan* entries = nullptr)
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
    // A root entry's content cut (a child of the dictionary nested past its
    // reader's depth) rather than the entry: the shape as it was once the
    // child's start tag was counted, and where its content starts.
    bool contentCut = false;
    XmlShape childShape;
    const char* childContent = nullptr;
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
    // A root entry being cut is one region from its key's start tag to the
    // end of its value, at the entries' depth (cutDepth less one): one of
    // its two elements ends with the tag from `tag` to `close`. True when
    // the tag is the entry's (the region then ends past the value); false
    // when the dictionary ends before the value came, and keeps its end tag.
    auto endsCutEntry = [&](const char* tag, const char* close) {
        if (depth + 1 < cutDepth) {
            entries->endsUnpaired();
            keepUpTo(&copied, cutFrom, tag, kept);
            cutDepth = 0;
            return false;
        }
        if (entries->entryEndsWith()) {
            keepUpTo(&copied, cutFrom, close, kept);
            cutDepth = 0;
        }
        return true;
    };
    while (p < end) {
        const void* found = std::memchr(p, '<', static_cast<size_t>(end - p));
        const char* tag = found ? static_cast<const char*>(found) : end;
        // The text before it (cut content aside) is a node of its own, the
        // text the document ends in too.
        if (!cutDepth && holdsText(p, tag) && countNode(&shape.texts)) return shape;
        if (!found) break;
        p = tag + 1;
        if (startsWith(p, end, "!--")) {
            p = pastText(p + 3, end, "-->");
            if (!cutDepth && countNode(&shape.comments)) return shape;
            continue;
        }
        if (startsWith(p, end, "![CDATA[")) {
            p = pastText(p + 8, end, "]]>");
            if (!cutDepth && countNode(&shape.texts)) return shape;
            continue;
        }
        if (quotes == XmlQuotes::SingleOrDouble && p < end && (*p == '?' || *p == '!')) {
            // This parser ends an instruction at its first "?>" and any
            // other "<!" at its first '>', quotes or not.
            p = *p == '?' ? pastText(p + 1, end, "?>") : pastText(p + 1, end, ">");
            if (!cutDepth && countNode(&shape.comments)) return shape;
            continue;
        }
        // The document parser reads an end tag as it reads a start tag: it
        // parses the attributes, checking each name against those before
        // it, before it drops them, and keeps "</x/>" as an empty element,
        // as it keeps "<x/>". Its attributes count as a start tag's.
        const TagName name = tagName(p, end);
        if (name.slash) p = name.slash;
        size_t attributes = 0;
        const char* close = pastUnquoted(p, end, ">", quotes, &attributes);
        const bool empty = close - p >= 2 && close[-1] == '>' && close[-2] == '/';
        if (name.slash && !empty) {
            if (entries && cutDepth && depth >= cutDepth && !entries->namesOpen(name)) {
                // Inside a cut part, an end tag the parser does not take for
                // the open element's: where the part ends is unsure, so it is
                // kept, counted from its start, and nothing more is cut.
                if (contentCut) shape = childShape;
                depth = contentCut ? cutDepth : cutDepth - 1;
                entries->stop(depth);
                p = cutFrom;
                cutDepth = 0;
                contentCut = false;
                continue;
            }
            p = close;
            if (depth > 0) --depth;
            if (entries) entries->closed();
            if (cutDepth > depth && (!entries || contentCut)) {
                // The end tag of the element whose content is cut.
                keepUpTo(&copied, cutFrom, tag, kept, contentCut ? entries->deepMark() : nullptr);
                cutDepth = 0;
                contentCut = false;
            }
            if (entries && depth < cutDepth && endsCutEntry(tag, close)) continue;
            if (!cutDepth && countTag(attributes, false)) return shape;
            continue;
        }
        // An empty element (<true/>, <array/>, </x/>) is a value one level
        // down that opens nothing.
        if (cutDepth && entries && depth + 1 == cutDepth && entries->keyEndsCut(name)) {
            keepUpTo(&copied, cutFrom, tag, kept);
            cutDepth = 0;
        }
        p = close;
        if (!empty && entries) entries->opened(name);
        if (cutDepth) {
            // In cut content: only its end is looked for.
            if (empty && entries && depth + 1 == cutDepth) endsCutEntry(tag, close);
            if (!empty) ++depth;
            continue;
        }
        if (const int childDepth = entries ? entries->cutsDeepChild(depth, empty) : 0) {
            // Nested past what the reader reads: the child's content is
            // cut, as if the scan had cut it from its start, and the mark
            // that stands for it counted.
            shape = childShape;
            cutDepth = childDepth;
            cutFrom = childContent;
            contentCut = true;
            ++depth;
            if (countNode(&shape.comments)) return shape;
            continue;
        }
        if (entries && entries->cutsFrom(name, close, empty, depth, end)) {
            // A root entry the reader does not keep: cut from its key on.
            cutDepth = depth + 1;
            cutFrom = tag;
            if (!empty) ++depth;
            continue;
        }
        const bool cut = unread && !empty && picksUnread(name, close, *unread);
        if (countTag(attributes, true)) return shape;
        if (!empty) ++depth;
        if (entries && entries->childOpened()) {
            childShape = shape;
            childContent = close;
        }
        if (cut) {
            cutDepth = depth;
            cutFrom = close;
        }
    }
    if (cutDepth) {
        // The text ends in cut content: the parser finds the element open.
        keepUpTo(&copied, cutFrom, end, kept, contentCut ? entries->deepMark() : nullptr);
    }
    if (copied != data) kept->append(copied, end);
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

XmlShape ccXmlShapeCuttingRootEntries(const char* data, size_t length, XmlQuotes quotes, int depthLimit,
                                      size_t attributesPerElementLimit, size_t attributesLimit, size_t elementsLimit,
                                      const XmlRootEntries& entries, std::string* kept, size_t nodesLimit)
{
    kept->clear();
    RootEntryScan scan(entries);
    return scanShape(data, length, quotes, depthLimit, attributesPerElementLimit, attributesLimit, elementsLimit,
                     nodesLimit, nullptr, kept, &scan);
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
