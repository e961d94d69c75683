// Property lists in XML form against libplist's XML reader, the oracle: on
// a list both read, every value the engine keeps equals the library's, and
// a value the library read is missing from the engine's only where the
// engine noted it (its line, its place) and the library reads no value
// there the engine takes in the library's own XML form. The engine refuses
// a list the library read only for a class fuzz/README.md lists.
//
// The library is handed the document as tinyxml2 read it, written back
// (`Canonical`): its elements, and in each value its text runs as tinyxml2
// left them, references as written, so that tinyxml2's rules for raw text
// (whitespace alone is no text, line ends read "\n") apply to raw text
// alone and the library decodes every reference; a root entry nested past
// tinyxml2's depth cut by the engine's scan (`Oracle::holdTheCut`). The
// library's reader recurses and costs the square of a text of entities: it
// is handed only texts within the XML count, of few tags and at most 64 KiB.

#include <plist/plist.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "PlistFuzzing.h"
#include "basalt/platform/files/linux/CCPropertyListLinux.h"
#include "basalt/xml/XmlEntities.h"
#include "basalt/xml/XmlLimits.h"

namespace {

using basalt::CCPropertyListDrops;
using basalt::fuzz::forEachEntry;
using tinyxml2::XMLElement;
using tinyxml2::XMLNode;
using tinyxml2::XMLText;

std::string xmlOf(plist_t node)
{
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(node, &xml, &length);
    std::string text = xml ? std::string(xml, length) : std::string();
    plist_to_xml_free(xml);
    return text;
}

std::string pathKey(const std::string& key)
{
    return key.substr(0, basalt::kPropertyListPathKeyBytes) +
           (key.size() > basalt::kPropertyListPathKeyBytes ? "..." : "");
}

bool named(const XMLElement* element, const char* name)
{
    return std::strcmp(element->Name(), name) == 0;
}

// What of an element's content the library is handed, as tinyxml2 read it.
struct Content
{
    std::string text;         // runs, CDATA sections, an empty comment between two runs
    bool compared = true;     // false: the value is left uncompared
    bool engineReads = true;  // false: the engine drops it (an element inside, a reference to U+0000)
    bool plain = true;        // at most one run and no reference: the text as tinyxml2 left it
    std::string engineText;   // a key's text as the engine reads it, to know which key it holds
};

// The document tinyxml2 read, written back for the library; the values
// left uncompared are strings (keys) holding a mark of their own.
class Canonical
{
public:
    // A mark begins with a byte that no text of the input can hold: one
    // that stands nowhere in it and that no reference decodes to (the
    // library writes a reference in UTF-8, which has no such byte).
    Canonical(const char* text, size_t size)
    {
        for (const char* lead = "\xff\xfe\xc0\xc1\xf5\xf6\xf7\xf8"; *lead && !lead_; ++lead) {
            lead_ = std::memchr(text, *lead, size) ? '\0' : *lead;
        }
    }

    // False for a document the engine reads no value of.
    bool write(const char* text, size_t size, std::string& out)
    {
        tinyxml2::XMLDocument document(false, tinyxml2::PRESERVE_WHITESPACE);
        if (document.Parse(text, size) != tinyxml2::XML_SUCCESS) return false;
        const XMLElement* value = document.FirstChildElement();
        if (value && named(value, "plist")) value = value->FirstChildElement();
        if (!value) return false;
        writeValue(value, out = "<plist>");
        out += "</plist>";
        return true;
    }

    // A value left uncompared: a mark the writer put in its place; deep:
    // the one of a child whose content the scan cut for deepMark().
    bool marked(plist_t node, bool deep = false) const
    {
        const char* text = plist_get_node_type(node) == PLIST_STRING ? plist_get_string_ptr(node, nullptr) : "";
        return deep ? lead_ && deepMark() == text : marks_.count(text) != 0;
    }
    std::string deepMark() const { return lead_ ? lead_ + std::string("deep") : std::string(); }

    // The key an engine holds for a marked key, when it holds one.
    const std::string* engineKey(const std::string& mark) const
    {
        const auto found = markedKeys_.find(mark);
        return found == markedKeys_.end() || !found->second.first ? nullptr : &found->second.second;
    }

    bool markedKey(const std::string& key) const { return markedKeys_.count(key) != 0; }

    // A value was to be left uncompared, and the input holds every byte a
    // mark could begin with: the list is left uncompared.
    bool unmarkable() const { return unmarkable_; }

private:
    std::string mark()
    {
        unmarkable_ = unmarkable_ || lead_ == '\0';
        return *marks_.insert(lead_ + std::to_string(marks_.size())).first;
    }

    bool deepCut(const XMLElement* element) const
    {
        const XMLNode* only = element->FirstChild();
        return lead_ && only && only == element->LastChild() && only->ToComment() && deepMark() == only->Value();
    }

    static Content contentOf(const XMLElement* element)
    {
        Content content;
        bool afterRun = false;
        int parts = 0;
        for (const XMLNode* child = element->FirstChild(); child; child = child->NextSibling()) {
            ++parts;
            if (const XMLText* part = child->ToText()) {
                const char* value = part->Value();
                if (part->CData()) {
                    content.text += "<![CDATA[" + std::string(value) + "]]>";
                    content.engineText += value;
                    content.plain = afterRun = false;
                    continue;
                }
                // Two runs that markup split (a comment, "<!...>") stay two
                // for the library too: a reference never runs across them.
                if (afterRun) content.text += "<!---->";
                afterRun = true;
                content.text += value;
                if (std::strchr(value, '&')) content.plain = false;
                // An '&' that begins no reference tinyxml2 decodes (the five
                // named ones, "&#" and digits, "&#x" and hexadecimal digits,
                // each with its ';'): the engine reads it as text, as
                // tinyxml2 does, where the library decodes it its own way
                // ("&amp6#&;5;" as "&5;") or refuses the list.
                static const std::regex reference("&(amp|lt|gt|quot|apos|#[0-9]+|#x[0-9a-fA-F]+);");
                const auto references = std::distance(
                    std::cregex_iterator(value, value + std::strlen(value), reference), {});
                if (std::count(value, value + std::strlen(value), '&') != references) content.compared = false;
                if (!basalt::ccXmlAppendDecoded(value, content.engineText))
                    content.compared = content.engineReads = false;
            } else if (child->ToElement()) {
                // tinyxml2 nests it, the library ends the value at the first
                // end tag of its name; the engine drops the value.
                content.compared = content.engineReads = false;
            }
        }
        content.plain = content.plain && parts <= 1;
        return content;
    }

    void writeKey(const XMLElement* element, std::string& out)
    {
        const Content content = contentOf(element);
        const bool deep = deepCut(element);
        std::string text = content.text;
        if (!content.compared || deep) markedKeys_[text = mark()] = {content.engineReads && !deep, content.engineText};
        out += "<key>" + text + "</key>";
    }

    void writeValue(const XMLElement* element, std::string& out)
    {
        const std::string name = element->Name();
        if (deepCut(element)) return void(out += "<string>" + deepMark() + "</string>");
        if (name == "array" || name == "dict") {
            // A container under a key whose place (its path, a long key cut)
            // another key of the dictionary shares, a key named twice: the
            // engine's notes on each fall on the same paths, and those on
            // one would pass for drops from the other. Left uncompared.
            std::map<std::string, int> places;
            for (const XMLElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
                if (named(child, "key")) ++places[pathKey(contentOf(child).engineText)];
            }
            // Text between the values is the engine's to leave out; the
            // library refuses a list holding it.
            out += "<" + name + ">";
            const XMLElement* key = nullptr;
            for (const XMLElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
                if (named(child, "key") && name == "dict") {
                    writeKey(child, out);
                    key = child;
                    continue;
                }
                if (key && name == "dict" && (named(child, "array") || named(child, "dict")) &&
                    places[pathKey(contentOf(key).engineText)] > 1) {
                    out += "<string>" + mark() + "</string>";
                } else {
                    writeValue(child, out);
                }
                key = nullptr;
            }
            out += "</" + name + ">";
            return;
        }
        const Content content = contentOf(element);
        std::string text = content.text;
        // An element that is no value (the engine drops it, the library
        // refuses the list), or a value the library reads where the engine
        // rightly reads none: left uncompared, in its place.
        bool compared = content.compared && !lenient(name, content.engineText);
        if (compared && name != "string" && !content.plain) {
            // The library reads a scalar's raw text: a reference in it as
            // written, a <data> only up to a comment or CDATA section. It is
            // handed the text it decodes in a string instead.
            compared = decoded(content.text, text);
        }
        // The library reads a date of 32 bytes or more, past its leading
        // whitespace, as 1970 (a fraction of 11 digits or more).
        const size_t start = std::min(text.size(), text.find_first_not_of(" \t\n\r\v\f"));
        compared = compared && (name != "date" || text.size() - start < 32);
        out += compared ? "<" + name + ">" + text + "</" + name + ">" : "<string>" + mark() + "</string>";
    }

    // Text the library reads as a value of its kind where the engine reads
    // none, and an element that is no value (a <key> in an array the
    // library reads as a string): a number followed by more text
    // (the library reads the number), an integer past 64 bits (the range's
    // end) or a lone sign (0), text in <true/> or <false/>, a date of
    // another form or out of range (a zone, lower case, a space for 'T',
    // the date alone), base64 not padded to groups of four.
    static bool lenient(const std::string& name, std::string value)
    {
        static const std::regex date(
            "([0-9]{1,4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})(\\.[0-9]*)?Z?");
        static const std::regex data("([A-Za-z0-9+/]{4})*([A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?");
        const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
        if (name == "data") value.erase(std::remove_if(value.begin(), value.end(), space), value.end());
        while (!value.empty() && space(value.back())) value.pop_back();
        value.erase(0, std::find_if_not(value.begin(), value.end(), space) - value.begin());
        std::smatch fields;
        bool within = name != "date" || std::regex_match(value, fields, date);
        for (int i = 2, most[] = {12, 31, 23, 59, 60}; name == "date" && within && i <= 6; ++i) {
            within = std::stoi(fields[i]) <= most[i - 2] && (i > 3 || std::stoi(fields[i]) > 0);
        }
        if (name == "date" || name == "data") return !within || (name == "data" && !std::regex_match(value, data));
        if (name == "true" || name == "false") return !value.empty();
        if (name == "string" || ((name == "integer" || name == "real") && value.empty())) return false;
        char* end = nullptr;
        if (name == "real") {
            std::strtod(value.c_str(), &end);
            return *end != '\0';
        }
        if (name != "integer") return true;
        const bool sign = value[0] == '-' || value[0] == '+';
        errno = 0;
        const unsigned long long whole = std::strtoull(value.c_str() + sign, &end, 0);
        return *end != '\0' || errno == ERANGE || !std::isdigit(static_cast<unsigned char>(value[sign])) ||
               (value[0] == '-' && whole > 1ull << 63);
    }

    // A scalar's content as the library decodes it in a string, written
    // back with what would read as markup escaped (the engine reads no
    // value of such a text).
    static bool decoded(const std::string& content, std::string& text)
    {
        const std::string wrapped = "<plist><string>" + content + "</string></plist>";
        plist_t node = nullptr;
        plist_from_xml(wrapped.data(), static_cast<uint32_t>(wrapped.size()), &node);
        const bool read = node && plist_get_node_type(node) == PLIST_STRING;
        text.clear();
        for (const char* p = read ? plist_get_string_ptr(node, nullptr) : ""; *p; ++p) {
            text += *p == '&' ? std::string("&amp;") : *p == '<' ? std::string("&lt;") : std::string(1, *p);
        }
        plist_free(node);
        return read;
    }

    char lead_ = '\0';
    bool unmarkable_ = false;
    std::set<std::string> marks_;
    std::map<std::string, std::pair<bool, std::string>> markedKeys_;  // whether the engine holds it, and as what
};

// The library's depth of a value, a dictionary's keys a level of theirs.
int depthOf(plist_t node)
{
    int deepest = plist_dict_get_size(node) > 0 ? 1 : 0;  // 0 and no entry for a value of another type
    forEachEntry(node, [&](const std::string&, plist_t value) { deepest = std::max(deepest, depthOf(value)); });
    const uint32_t items = plist_get_node_type(node) == PLIST_ARRAY ? plist_array_get_size(node) : 0;
    for (uint32_t i = 0; i < items; ++i) deepest = std::max(deepest, depthOf(plist_array_get_item(node, i)));
    return deepest + 1;
}

class Oracle
{
public:
    Oracle(const CCPropertyListDrops& drops, const Canonical& canonical)
        : canonical_(canonical)
    {
        if (drops.count != drops.first.size()) __builtin_trap();
        for (const basalt::CCPropertyListDrop& drop : drops.first) {
            if (drop.line < 1 || drop.reason.empty()) __builtin_trap();  // every note says where and why
            // A value or key cut for its depth (the words follow its
            // element's name, before any quoted text of the input).
            static const std::regex cut("^(a )?<[^>]*> holding elements nested deeper than the ");
            const bool deep = std::regex_search(drop.reason, cut);
            if (deep) ++(drop.reason[0] == 'a' ? cutKeys_ : cutValues_);
            // Notes about a container's content, not a value at their path
            // (stray text, an element where a key goes, a key holding what
            // no key may, an element beside the root value), by their form.
            static const std::regex container("^(text \"|a <key> holding |<[^>]*> (where the dictionary needs a <key>|"
                                              "beside the root value, which a list holds one of)$)");
            if (!std::regex_search(drop.reason, container)) (deep ? deep_ : dropped_).insert(drop.path);
            if (drop.reason == "a <key> with no value after it") withoutValue_.insert(drop.path);
        }
    }

    bool cutForDepth() const { return cutKeys_ + cutValues_ > 0; }

    // The engine's cut held to the library, which reads any depth: a text it
    // reads as written (whole) it reads as cut, and on a list the engine read
    // alike, root entry for root entry, but for a value noted as cut (nested
    // past tinyxml2's depth before, as a child of <plist><dict> an element
    // open 99 levels down; an empty container after) and a key noted so.
    void holdTheCut(plist_t whole, const std::string& cut, bool read)
    {
        plist_t left = nullptr;
        plist_from_xml(cut.data(), static_cast<uint32_t>(cut.size()), &left);
        if (whole && !left) __builtin_trap();  // the cut broke a text the library reads
        if (read && whole && plist_get_node_type(whole) == PLIST_DICT && plist_get_node_type(left) == PLIST_DICT) {
            forEachEntry(whole, [&](const std::string& key, plist_t value) {
                plist_t after = plist_dict_get_item(left, key.c_str());
                if (after && xmlOf(value) == xmlOf(after)) return;
                const bool emptied = after && plist_get_node_type(after) == plist_get_node_type(value) &&
                                     depthOf(after) == 1 && depthOf(value) >= TINYXML2_MAX_ELEMENT_DEPTH - 3;
                if (--(emptied ? cutValues_ : cutKeys_) < 0) __builtin_trap();  // changed, not noted
            });
        }
        plist_free(left);
    }

    // The library's value (expected) against the engine's (read), at path.
    void compare(plist_t expected, plist_t read, const std::string& path)
    {
        if (canonical_.marked(expected)) return;
        const plist_type type = plist_get_node_type(expected);
        if (type != plist_get_node_type(read)) __builtin_trap();
        if (type == PLIST_ARRAY) {
            // An item the engine dropped is skipped; every other is the
            // engine's next.
            uint32_t next = 0;
            for (uint32_t i = 0; i < plist_array_get_size(expected); ++i) {
                const std::string at = path + "[" + std::to_string(i) + "]";
                if (dropped(plist_array_get_item(expected, i), at)) continue;
                if (next >= plist_array_get_size(read)) __builtin_trap();  // missing, not noted
                compare(plist_array_get_item(expected, i), plist_array_get_item(read, next++), at);
            }
            if (next != plist_array_get_size(read)) __builtin_trap();  // the engine read more
        } else if (type == PLIST_DICT) {
            compareDictionaries(expected, read, path);
        } else if (xmlOf(expected) != xmlOf(read)) {
            __builtin_trap();
        }
    }

private:
    // Whether the engine noted the value at `at` as dropped, rightly: the
    // library reads no value there either (a mark), or reads it as what the
    // engine refuses in the library's own form; or the library takes the
    // next key for the value of a key with none.
    bool dropped(plist_t value, const std::string& at) const
    {
        if (!dropped_.count(at)) return false;
        if (canonical_.marked(value) || withoutValue_.count(at)) return true;
        const std::string own = xmlOf(value);
        if (basalt::ccPropertyListFromMemory(own.data(), own.size()))
            __builtin_trap();  // a value the engine reads, dropped
        return true;
    }

    void compareDictionaries(plist_t expected, plist_t read, const std::string& path)
    {
        // A marked key's entry is left uncompared, and so is the key the
        // engine holds for it, which another key of the library's may read
        // as too (the engine's last value is then either's).
        std::set<std::string> engineKeys;
        forEachEntry(expected, [&](const std::string& key, plist_t) {
            if (const std::string* engineKey = canonical_.engineKey(key)) engineKeys.insert(*engineKey);
        });
        uint32_t matched = 0;
        forEachEntry(expected, [&](const std::string& name, plist_t value) {
            if (canonical_.markedKey(name) || engineKeys.count(name)) return;
            const std::string at = path.empty() ? pathKey(name) : path + "." + pathKey(name);
            plist_t mine = plist_dict_get_item(read, name.c_str());
            // A child nested too deep: dropped alone, noted at its place.
            if (canonical_.marked(value, true) != (!mine && deep_.count(at))) __builtin_trap();
            matched += mine != nullptr;
            // A key with no value after it: the library reads the next key
            // as its string value, so the value either holds when the key
            // is named again may be the other's.
            if (mine && !withoutValue_.count(at)) compare(value, mine, at);
            if (!mine && !canonical_.marked(value, true) && !dropped(value, at))
                __builtin_trap();  // missing, not noted
        });
        // The engine holds no other key.
        uint32_t others = 0;
        forEachEntry(read, [&](const std::string& key, plist_t) { others += engineKeys.count(key) == 0; });
        if (matched != others) __builtin_trap();
    }

    const Canonical& canonical_;
    long cutKeys_ = 0, cutValues_ = 0;
    std::set<std::string> dropped_;
    std::set<std::string> deep_;          // cut for their depth
    std::set<std::string> withoutValue_;  // a key with no value after it
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    if ((size >= 8 && std::memcmp(data, "bplist00", 8) == 0) || size > 65536 ||
        std::count(text, text + size, '<') > 4096 || !basalt::ccXmlWithinLimits(text, size, nullptr))
        return -1;
    // The text the engine parses: zeros and whitespace ending the input
    // are no part of it (a zero before them refuses the list; strchr finds
    // the zero ending its own text).
    size_t length = size;
    while (length > 0 && std::strchr(" \t\n\r", text[length - 1])) --length;
    plist_t expected = nullptr;
    plist_from_xml(text, static_cast<uint32_t>(length), &expected);
    CCPropertyListDrops drops;
    drops.keep = SIZE_MAX;
    std::string reason;
    plist_t read = basalt::ccPropertyListFromMemory(text, size, &reason, nullptr, &drops);
    // The engine refuses a list the library reads only for a known class:
    // tinyxml2's (no XML document, nested past its depth), a zero byte
    // inside, a list whose one value is what cannot be mapped.
    static const std::regex known("^XML form: (not well-formed at line |no element|no value: |<plist> holding no value|"
                                  "elements nested deeper than |a zero byte in the text|the root value dropped: )");
    if (expected && !read && !std::regex_search(reason, known)) __builtin_trap();
    // tinyxml2 reads the text, or the text as the engine's scan cuts root
    // entries nested past its depth, for the oracle's mark.
    Canonical canonical(text, length);
    std::string written, cut;
    const bool whole = canonical.write(text, length, written);
    const std::string mark = canonical.deepMark();
    basalt::XmlRootEntries entries{"plist", "dict", "key", &basalt::ccXmlAppendDecoded, nullptr};
    entries.deepMark = whole || mark.empty() ? nullptr : mark.c_str();
    entries.childDepthLimit = TINYXML2_MAX_ELEMENT_DEPTH - 2;
    basalt::ccXmlShapeCuttingRootEntries(text, length, basalt::XmlQuotes::SingleOrDouble, basalt::kMaxXmlDepth,
                                         basalt::kMaxXmlAttributesPerElement, basalt::kMaxXmlAttributes,
                                         basalt::kMaxXmlElements, entries, &cut);
    const bool cutRead = !cut.empty() && canonical.write(cut.data(), cut.size(), written);
    // Nesting past tinyxml2's depth in root entries alone refuses no list.
    if (!read && cutRead && reason.compare(0, 38, "XML form: elements nested deeper than ") == 0) __builtin_trap();
    // The engine cuts what tinyxml2 refuses (for the nesting, or for damage
    // within it the engine never read), and only that; the library holds the
    // cut of a text the scan reads whole (no zero) that tinyxml2 refuses for
    // its depth alone (one broken before, the library may read its own way).
    Oracle oracle(drops, canonical);
    if (read && whole == oracle.cutForDepth()) __builtin_trap();
    tinyxml2::XMLDocument original;
    if (!cut.empty() && !std::memchr(text, '\0', length) &&
        original.Parse(text, length) == tinyxml2::XML_ELEMENT_DEPTH_EXCEEDED)
        oracle.holdTheCut(expected, cut, read);
    plist_t library = nullptr;
    if (read) plist_from_xml(written.data(), static_cast<uint32_t>(written.size()), &library);
    if (library && !canonical.unmarkable()) oracle.compare(library, read, std::string());
    plist_free(library);
    plist_free(expected);
    plist_free(read);
    return 0;
}
