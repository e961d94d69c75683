#include "basalt/platform/XmlLimits.h"

#include <algorithm>
#include <cstring>

namespace basalt {

namespace {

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
const char* pastUnquoted(const char* p, const char* end, const char* what, XmlQuotes quotes = XmlQuotes::Double,
                         size_t* equals = nullptr)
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

}  // namespace

XmlShape ccXmlShape(const char* data, size_t length, XmlQuotes quotes, int depthLimit, size_t attributesPerElementLimit,
                    size_t attributesLimit, size_t elementsLimit)
{
    XmlShape shape;
    const char* p = data;
    const char* end = data + length;
    int depth = 0;
    while (p < end) {
        const void* open = std::memchr(p, '<', static_cast<size_t>(end - p));
        if (!open) {
            break;
        }
        p = static_cast<const char*>(open) + 1;
        if (startsWith(p, end, "!--")) {
            p = pastText(p + 3, end, "-->");
        } else if (startsWith(p, end, "![CDATA[")) {
            p = pastText(p + 8, end, "]]>");
        } else if (quotes == XmlQuotes::SingleOrDouble && p < end && (*p == '?' || *p == '!')) {
            // This parser ends an instruction at its first "?>" and any
            // other "<!" at its first '>', quotes or not.
            p = *p == '?' ? pastText(p + 1, end, "?>") : pastText(p + 1, end, ">");
        } else if (p < end && *p == '?') {
            // The '?' that opens an instruction may close it too: "<?>".
            p = pastUnquoted(p, end, "?>", quotes);
        } else if (startsWith(p, end, "!DOCTYPE")) {
            // Up to '>', or from a '[' to "]>", outside quotes.
            char quote = 0;
            for (p += 8; p < end; ++p) {
                if (quote) {
                    if (*p == quote) quote = 0;
                } else if (opensQuote(*p, quotes)) {
                    quote = *p;
                } else if (*p == '>') {
                    ++p;
                    break;
                } else if (*p == '[') {
                    p = pastUnquoted(p + 1, end, "]>", quotes);
                    break;
                }
            }
        } else if (p < end && *p == '/') {
            p = pastUnquoted(p, end, ">", quotes);
            depth = std::max(depth - 1, 0);
        } else {
            // An empty element (<true/>, <array/>) is a value one level
            // down that opens nothing.
            size_t attributes = 0;
            const char* close = pastUnquoted(p, end, ">", quotes, &attributes);
            bool empty = close - p >= 2 && close[-1] == '>' && close[-2] == '/';
            p = close;
            shape.depth = std::max(shape.depth, depth + 1);
            shape.mostAttributes = std::max(shape.mostAttributes, attributes);
            shape.attributes += attributes;
            ++shape.elements;
            if (!empty) {
                ++depth;
            }
            if (shape.depth > depthLimit || shape.mostAttributes > attributesPerElementLimit ||
                shape.attributes > attributesLimit || shape.elements > elementsLimit) {
                break;
            }
        }
    }
    return shape;
}

int ccXmlElementDepth(const char* data, size_t length, int limit)
{
    return ccXmlShape(data, length, XmlQuotes::Double, limit, SIZE_MAX, SIZE_MAX, SIZE_MAX).depth;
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
    return std::string();
}

bool ccXmlWithinLimits(const char* data, size_t length, std::string* why)
{
    std::string reason = ccXmlShapeBeyondLimits(ccXmlShape(data, length, XmlQuotes::SingleOrDouble, kMaxXmlDepth),
                                                kMaxXmlDepth);
    if (reason.empty()) return true;
    if (why) *why = reason;
    return false;
}

}  // namespace basalt
