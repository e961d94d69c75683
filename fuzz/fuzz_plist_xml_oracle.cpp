// Property lists in XML form against libplist's XML reader, the oracle: on
// a list both read, every value the engine keeps equals the library's, and
// a value the library read is missing from the engine's only where the
// engine noted it as dropped (its line, its place). The engine refuses a
// list the library read only where tinyxml2 finds the text no XML document
// or a zero byte stands inside it, or where the list's one value is what
// cannot be mapped (fuzz/README.md lists where the two read a list
// differently).
//
// The library's reader recurses and costs the square of a text of
// entities: it is handed only texts within the XML count (ccXmlWithinLimits,
// the engine's own bound), of few tags and at most 64 KiB.

#include <plist/plist.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "basalt/platform/files/linux/CCPropertyListLinux.h"
#include "basalt/xml/XmlLimits.h"

namespace {

using basalt::CCPropertyListDrops;

std::string xmlOf(plist_t node)
{
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(node, &xml, &length);
    std::string text = xml ? std::string(xml, length) : std::string();
    plist_to_xml_free(xml);
    return text;
}

// A text as tinyxml2 reads it where the library keeps it as written:
// whitespace alone is no text (tinyxml2's whitespace: a vertical tab and a
// form feed too), and "\r\n", "\n\r" and a lone "\r" are line ends, read
// as "\n".
std::string asTinyxmlReads(const char* text)
{
    std::string read;
    bool blank = true;
    for (const char* p = text; *p; ++p) {
        blank = blank && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f');
        if (*p == '\r' || (*p == '\n' && p[1] == '\r')) {
            read += '\n';
            if (p[1] == (*p == '\r' ? '\n' : '\r')) ++p;
        } else {
            read += *p;
        }
    }
    return blank ? std::string() : read;
}

std::string pathKey(const std::string& key)
{
    return key.size() > basalt::kPropertyListPathKeyBytes ? key.substr(0, basalt::kPropertyListPathKeyBytes) + "..."
                                                          : key;
}

class Oracle
{
public:
    explicit Oracle(const CCPropertyListDrops& drops)
    {
        if (drops.count != drops.first.size()) __builtin_trap();
        for (const basalt::CCPropertyListDrop& drop : drops.first) {
            if (drop.line < 1 || drop.reason.empty()) __builtin_trap();  // every note says where and why
            dropped_.insert(drop.path);
            besideTheRoot_ = besideTheRoot_ || drop.reason.find("beside the root value") != std::string::npos;
            // A scalar or key holding elements: tinyxml2 nests them, the
            // library reads the text up to the first end tag of its name
            // and what follows as its container's.
            besideTheRoot_ = besideTheRoot_ || drop.reason.find(" holding <") != std::string::npos ||
                             drop.reason.find("<key> holding an element") != std::string::npos;
        }
    }

    // Text or elements beside the root value (the document is no single
    // value, which tinyxml2 reads in part, up to an end tag that closes
    // nothing), or elements inside a scalar: the library reads their
    // nesting its own way.
    bool besideTheRoot() const { return besideTheRoot_; }

    // The library's value (expected) against the engine's (read), at path.
    void compare(plist_t expected, plist_t read, const std::string& path)
    {
        const plist_type type = plist_get_node_type(expected);
        if (type != plist_get_node_type(read)) __builtin_trap();
        if (type == PLIST_STRING) {
            if (asTinyxmlReads(plist_get_string_ptr(expected, nullptr)) != plist_get_string_ptr(read, nullptr)) {
                __builtin_trap();
            }
        } else if (type == PLIST_ARRAY) {
            // An item the engine dropped is skipped; every other is the
            // engine's next.
            uint32_t next = 0;
            for (uint32_t i = 0; i < plist_array_get_size(expected); ++i) {
                const std::string at = path + "[" + std::to_string(i) + "]";
                if (dropped_.count(at)) continue;
                if (next >= plist_array_get_size(read)) __builtin_trap();  // missing, not noted
                compare(plist_array_get_item(expected, i), plist_array_get_item(read, next++), at);
            }
            if (next != plist_array_get_size(read)) __builtin_trap();  // the engine read more
        } else if (type == PLIST_DICT) {
            uint32_t matched = 0;
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(expected, &it);
            for (;;) {
                char* key = nullptr;
                plist_t value = nullptr;
                plist_dict_next_item(expected, it, &key, &value);
                if (!value) break;
                const std::string engineKey = asTinyxmlReads(key);
                std::free(key);
                const std::string at = path.empty() ? pathKey(engineKey) : path + "." + pathKey(engineKey);
                plist_t mine = plist_dict_get_item(read, engineKey.c_str());
                if (mine) {
                    ++matched;
                    compare(value, mine, at);
                } else if (!dropped_.count(at)) {
                    __builtin_trap();  // missing, not noted
                }
            }
            std::free(it);
            // Keys the library keeps apart may read as one (whitespace alone).
            if (matched < plist_dict_get_size(read)) __builtin_trap();
        } else if (xmlOf(expected) != xmlOf(read)) {
            __builtin_trap();
        }
    }

private:
    std::set<std::string> dropped_;
    bool besideTheRoot_ = false;
};

// Refusals of a whole list the library reads: tinyxml2's (no XML document,
// nested past its depth), a zero byte inside, and a list whose one value is
// what cannot be mapped.
bool refusedForAKnownClass(const std::string& reason)
{
    for (const char* known : {"XML form: not well-formed at line ", "XML form: no element",
                              "XML form: no value: ", "XML form: elements nested deeper than ",
                              "XML form: a zero byte in the text", "XML form: the root value dropped: "}) {
        if (reason.compare(0, std::strlen(known), known) == 0) return true;
    }
    return false;
}

// An '&' that begins no reference tinyxml2 decodes (the five named ones,
// "&#" and digits, "&#x" and hexadecimal digits, each with its ';'): the
// engine reads it as text, as tinyxml2 does, where the library decodes it
// its own way ("&amp6#&;5;" as "&5;").
bool holdsAStrayAmpersand(const char* text, size_t size)
{
    const std::string all(text, size);
    auto isDigit = [&](size_t at, bool hex) {
        if (at >= all.size()) return false;
        const unsigned char c = static_cast<unsigned char>(all[at]);
        return (hex ? std::isxdigit(c) : std::isdigit(c)) != 0;
    };
    for (size_t at = all.find('&'); at != std::string::npos; at = all.find('&', at + 1)) {
        size_t q = at + 1;
        if (q < all.size() && all[q] == '#') {
            const bool hex = ++q < all.size() && all[q] == 'x';
            q += hex;
            const size_t digits = q;
            while (isDigit(q, hex)) ++q;
            if (q > digits && q < all.size() && all[q] == ';') continue;
            return true;
        }
        bool named = false;
        for (const char* name : {"amp;", "lt;", "gt;", "quot;", "apos;"}) {
            named = named || all.compare(q, std::strlen(name), name) == 0;
        }
        if (!named) return true;
    }
    return false;
}

// Whether tinyxml2 reads every element of the text: it stops, without a
// word, at an end tag that closes nothing outside the root element, and
// the library reads what follows its own way.
bool tinyxml2ReadsEveryElement(const char* text, size_t size)
{
    tinyxml2::XMLDocument document(false, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(text, size) != tinyxml2::XML_SUCCESS) return false;
    size_t elements = 0;
    std::vector<const tinyxml2::XMLNode*> pending{&document};
    while (!pending.empty()) {
        const tinyxml2::XMLNode* node = pending.back();
        pending.pop_back();
        for (const tinyxml2::XMLNode* child = node->FirstChild(); child; child = child->NextSibling()) {
            elements += child->ToElement() != nullptr;
            pending.push_back(child);
        }
    }
    return elements == basalt::ccXmlShape(text, size, basalt::XmlQuotes::SingleOrDouble, basalt::kMaxXmlDepth).elements;
}

// Markup the two end at different places, so that each may take another
// element for the root: a document type holding markup or an open quote
// before its first '>' (an internal subset, or a type left open), which
// tinyxml2 ends at that '>' and the library elsewhere, and an instruction
// with an open quote before its first "?>".
// A key or string whose text a comment or CDATA section splits: tinyxml2
// drops each run of whitespace alone between them, the library keeps it,
// so whitespace reads apart run by run, not over the whole text.
bool holdsTextSplitByMarkup(const char* text, size_t size)
{
    const std::string all(text, size);
    for (const char* tag : {"<key", "<string"}) {
        for (size_t at = all.find(tag); at != std::string::npos; at = all.find(tag, at + 1)) {
            const size_t close = all.find('>', at);
            const size_t next = close == std::string::npos ? close : all.find('<', close);
            if (next != std::string::npos &&
                (all.compare(next, 4, "<!--") == 0 || all.compare(next, 9, "<![CDATA[") == 0)) {
                return true;
            }
        }
    }
    return false;
}

bool holdsADocumentTypeWithMarkup(const char* text, size_t size)
{
    const std::string all(text, size);
    for (size_t at = all.find("<!DOCTYPE"); at != std::string::npos; at = all.find("<!DOCTYPE", at + 1)) {
        const size_t end = all.find('>', at);
        // Markup, or an internal subset ('['), before that '>'.
        if (end == std::string::npos || all.find('<', at + 1) < end || all.find('[', at) < end) return true;
        // A quote open at that '>': the library reads on to its end.
        const auto quotes = [&](char quote) { return std::count(all.begin() + at, all.begin() + end, quote); };
        if (quotes('"') % 2 || quotes('\'') % 2) return true;
    }
    // An instruction with a quote open at its first "?>" (an XML
    // declaration `version="1="1.0"`): tinyxml2 ends it there, the library
    // reads quoted values and ends it at a later "?>", past elements that
    // tinyxml2 reads.
    for (size_t at = all.find("<?"); at != std::string::npos; at = all.find("<?", at + 2)) {
        const size_t end = all.find("?>", at + 2);
        if (end == std::string::npos) break;
        const auto quotes = [&](char quote) { return std::count(all.begin() + at, all.begin() + end, quote); };
        if (quotes('"') % 2 || quotes('\'') % 2) return true;
    }
    // An instruction or a comment whose end overlaps its start ("<?>",
    // "<!-->"): tinyxml2 looks for the end after the start, the library
    // ends it there.
    return all.find("<?>") != std::string::npos || all.find("<!-->") != std::string::npos ||
           all.find("<!--->") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    if ((size >= 8 && std::memcmp(data, "bplist00", 8) == 0) || size > 65536 ||
        std::count(text, text + size, '<') > 4096 || !basalt::ccXmlWithinLimits(text, size, nullptr)) {
        return -1;
    }
    plist_t expected = nullptr;
    plist_from_xml(text, static_cast<uint32_t>(size), &expected);
    CCPropertyListDrops drops;
    drops.keep = SIZE_MAX;
    std::string reason;
    plist_t read = basalt::ccPropertyListFromMemory(text, size, &reason, nullptr, &drops);
    if (expected && !read && !refusedForAKnownClass(reason)) {
        __builtin_trap();
    }
    if (expected && read && !holdsAStrayAmpersand(text, size)) {
        Oracle oracle(drops);
        if (!oracle.besideTheRoot() && tinyxml2ReadsEveryElement(text, size) &&
            !holdsADocumentTypeWithMarkup(text, size) && !holdsTextSplitByMarkup(text, size)) {
            oracle.compare(expected, read, std::string());
        }
    }
    plist_free(read);
    plist_free(expected);
    return 0;
}
