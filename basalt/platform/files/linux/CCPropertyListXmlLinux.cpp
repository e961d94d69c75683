#include "basalt/platform/files/linux/CCPropertyListXmlLinux.h"

#include <tinyxml2.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "basalt/xml/XmlEntities.h"
#include "basalt/xml/XmlLimits.h"

namespace basalt {

namespace {

using tinyxml2::XMLElement;
using tinyxml2::XMLNode;
using tinyxml2::XMLText;

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The text between leading and trailing whitespace.
std::string trimmed(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isXmlSpace(text[begin])) ++begin;
    while (end > begin && isXmlSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// A scalar of the binary form's own encoding, parsed by the library: the
// public constructors make neither an integer past the signed range that
// reads back unsigned (held in 16 bytes) nor a date past 32-bit seconds.
plist_t binaryScalar(const unsigned char* object, size_t size)
{
    std::vector<char> bytes{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    bytes.insert(bytes.end(), object, object + size);
    const size_t table = bytes.size();
    bytes.push_back(8);  // the one object's offset
    const unsigned char trailer[32] = {0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1,
                                       0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<unsigned char>(table)};
    bytes.insert(bytes.end(), trailer, trailer + sizeof trailer);
    plist_t node = nullptr;
    plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &node);
    return node;
}

void putBigEndian(uint64_t value, unsigned char* out)
{
    for (int i = 7; i >= 0; --i, value >>= 8) out[i] = static_cast<unsigned char>(value);
}

// <integer>: decimal, or hexadecimal after "0x" and octal after a leading
// zero as the library's writer and reader take them, with an optional sign,
// over the signed and unsigned 64-bit ranges. Negative values are held in
// two's complement, values past the signed range as unsigned.
plist_t integerNode(const std::string& text)
{
    std::string digits = trimmed(text);
    if (digits.empty()) return plist_new_uint(0);
    bool negative = false;
    size_t at = 0;
    if (digits[0] == '-' || digits[0] == '+') {
        negative = digits[0] == '-';
        at = 1;
    }
    const char c = at < digits.size() ? digits[at] : '\0';
    if (c < '0' || c > '9') return nullptr;
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(digits.c_str() + at, &end, 0);
    if (errno == ERANGE || *end != '\0') return nullptr;
    if (negative) {
        if (value > static_cast<unsigned long long>(INT64_MAX) + 1) return nullptr;
        return plist_new_uint(0 - static_cast<uint64_t>(value));
    }
    if (value <= static_cast<unsigned long long>(INT64_MAX)) return plist_new_uint(value);
    unsigned char object[17] = {0x14};
    putBigEndian(value, object + 9);
    return binaryScalar(object, sizeof object);
}

plist_t realNode(const std::string& text)
{
    const std::string number = trimmed(text);
    if (number.empty()) return plist_new_real(0);
    char* end = nullptr;
    const double value = std::strtod(number.c_str(), &end);
    return *end == '\0' ? plist_new_real(value) : nullptr;
}

// Days from 1970-01-01 to a day of the proleptic Gregorian calendar (a day
// or month past its range counts on, as the C library's timegm does).
int64_t daysFromCivil(int64_t year, int64_t month, int64_t day)
{
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// <date>: YYYY-MM-DDTHH:MM:SS (a year of one to four digits), then a fraction and 'Z' as written (the
// fraction is not kept, as the library keeps none when it reads this
// form); held as seconds since 2001-01-01.
plist_t dateNode(const std::string& text)
{
    const std::string date = trimmed(text);
    const char* p = date.c_str();
    int64_t fields[6] = {};
    const char separators[6] = {'-', '-', 'T', ':', ':', '\0'};
    const int widths[6] = {4, 2, 2, 2, 2, 2};
    for (int i = 0; i < 6; ++i) {
        // The year as the library writes it: up to four digits, no leading
        // zeros.
        for (int n = 0; n < widths[i] && (i > 0 || n == 0 || (*p >= '0' && *p <= '9')); ++n, ++p) {
            if (*p < '0' || *p > '9') return nullptr;
            fields[i] = fields[i] * 10 + (*p - '0');
        }
        if (separators[i] && *p++ != separators[i]) return nullptr;
    }
    if (*p == '.') {
        for (++p; *p >= '0' && *p <= '9';) ++p;
    }
    if (*p == 'Z') ++p;
    if (*p != '\0' || fields[1] < 1 || fields[1] > 12 || fields[2] < 1 || fields[2] > 31 || fields[3] > 23 ||
        fields[4] > 59 || fields[5] > 60) {
        return nullptr;
    }
    const int64_t kSince1970 = 978307200;
    const int64_t seconds = daysFromCivil(fields[0], fields[1], fields[2]) * 86400 + fields[3] * 3600 + fields[4] * 60 +
                            fields[5] - kSince1970;
    if (seconds >= INT32_MIN && seconds <= INT32_MAX) {
        return plist_new_date(static_cast<int32_t>(seconds), 0);
    }
    const double value = static_cast<double>(seconds);
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    unsigned char object[9] = {0x33};
    putBigEndian(bits, object + 1);
    return binaryScalar(object, sizeof object);
}

// <data>: base64, whitespace anywhere, padded to whole groups of four. (The
// engine's base64 decoder stands above the file utilities, and skips what
// is no base64 where a property list's data is refused.)
plist_t dataNode(const std::string& text)
{
    std::vector<char> bytes;
    uint32_t group = 0;
    int filled = 0;
    int padding = 0;
    for (char c : text) {
        if (isXmlSpace(c)) continue;
        int value = -1;
        if (c >= 'A' && c <= 'Z') value = c - 'A';
        if (c >= 'a' && c <= 'z') value = c - 'a' + 26;
        if (c >= '0' && c <= '9') value = c - '0' + 52;
        if (c == '+') value = 62;
        if (c == '/') value = 63;
        if (c == '=') {
            // Only the last one or two of a group, and nothing after.
            if (filled < 2) return nullptr;
            ++padding;
            value = 0;
        } else if (value < 0 || padding) {
            return nullptr;
        }
        group = (group << 6) | static_cast<uint32_t>(value);
        if (++filled == 4) {
            const char decoded[3] = {static_cast<char>(group >> 16), static_cast<char>(group >> 8),
                                     static_cast<char>(group)};
            bytes.insert(bytes.end(), decoded, decoded + 3 - padding);
            group = 0;
            filled = 0;
            if (padding) padding = 3;  // the group that pads is the last
        }
    }
    if (filled != 0) return nullptr;
    return plist_new_data(bytes.data(), bytes.size());
}

// The text of a scalar element: its text and CDATA sections in order (the
// latter as they stand), comments left out. False for an element holding
// an element, or a reference to U+0000 (*zero set).
bool elementText(const XMLElement* element, std::string& text, bool& zero)
{
    for (const XMLNode* child = element->FirstChild(); child; child = child->NextSibling()) {
        if (const XMLText* part = child->ToText()) {
            if (part->CData()) {
                text += part->Value();
            } else if (!ccXmlAppendDecoded(part->Value(), text)) {
                // The document is parsed with entities left to the one
                // decoder (linear in the text): a reference to U+0000 would
                // cut the text where it stands, so the list is refused.
                zero = true;
                return false;
            }
        } else if (child->ToElement()) {
            return false;
        }
    }
    return true;
}

bool named(const XMLElement* element, const char* name)
{
    return std::strcmp(element->Name(), name) == 0;
}

// At most `bytes` bytes of a text, "..." after it when cut.
std::string cut(const char* text, size_t bytes)
{
    const size_t length = strnlen(text, bytes + 1);
    return length > bytes ? std::string(text, bytes) + "..." : std::string(text, length);
}

// "<name>" for a line, a long name cut.
std::string tagOf(const XMLElement* element)
{
    return "<" + cut(element->Name(), 64) + ">";
}

// Text that is not whitespace between the elements of a container (tinyxml2
// drops whitespace alone): its first run.
const XMLText* strayText(const XMLNode* container)
{
    for (const XMLNode* child = container->FirstChild(); child; child = child->NextSibling()) {
        if (const XMLText* text = child->ToText()) return text;
    }
    return nullptr;
}

// The deepest element tinyxml2 opens: it counts the document as a level,
// and refuses the whole text on reaching its maximum. (An empty element
// opens none, and stands one deeper.)
constexpr int kDeepestElement = TINYXML2_MAX_ELEMENT_DEPTH - 2;

std::string deepReason()
{
    return "elements nested deeper than the " + std::to_string(kDeepestElement) + " levels the XML reader reads";
}

// The content of a root dictionary's child nested deeper than that, cut
// before tinyxml2 reads the text, stands as a comment holding this alone:
// the one place the reader learns which child was cut. A list holding
// this comment alone in such a child loses that child alone.
constexpr const char* kDeepMark = " basalt: content nested too deep, cut unread ";

// Why tinyxml2 found the text no XML document, in this system's words and
// with the line it stopped on.
std::string notParsed(const tinyxml2::XMLDocument& document)
{
    const char* what = "not an XML document";
    switch (document.ErrorID()) {
    case tinyxml2::XML_ERROR_PARSING_ELEMENT: what = "a tag that does not parse or does not end"; break;
    case tinyxml2::XML_ERROR_PARSING_ATTRIBUTE:
        what = "an attribute that does not parse, or one named twice in its tag";
        break;
    case tinyxml2::XML_ERROR_PARSING_TEXT: what = "text outside the root element, or text no tag follows"; break;
    case tinyxml2::XML_ERROR_PARSING_CDATA: what = "a CDATA section not closed by \"]]>\""; break;
    case tinyxml2::XML_ERROR_PARSING_COMMENT: what = "a comment not closed by \"-->\""; break;
    case tinyxml2::XML_ERROR_PARSING_DECLARATION:
        what = "a processing instruction (\"<?...?>\") after the start of the document, where the XML reader takes "
               "none";
        break;
    case tinyxml2::XML_ERROR_PARSING_UNKNOWN: what = "markup beginning \"<!\" not closed by '>'"; break;
    case tinyxml2::XML_ERROR_EMPTY_DOCUMENT: return "no element";
    case tinyxml2::XML_ERROR_MISMATCHED_ELEMENT:
        what = "an element whose end tag is missing or names another element";
        break;
    case tinyxml2::XML_ERROR_PARSING:
        what = "an element not closed before the text ends, or a tag that does not parse";
        break;
    case tinyxml2::XML_ELEMENT_DEPTH_EXCEEDED:
        return deepReason() + " (line " + std::to_string(document.ErrorLineNum()) + ")";
    default: break;
    }
    return "not well-formed at line " + std::to_string(document.ErrorLineNum()) + ": " + what;
}

std::string zeroReason()
{
    return "a character reference to U+0000, which no text may hold";
}

class Mapper
{
public:
    Mapper(bool (*keepRootKey)(const char*), CCPropertyListDrops* drops)
        : keepRootKey_(keepRootKey)
        , drops_(drops)
    {
    }

    // The value of the root element, or NULL with the reason when that
    // value itself cannot be mapped (the list then holds nothing).
    plist_t map(const XMLElement* rootValue, std::string& reason)
    {
        plist_t root = nullptr;
        if (!open(rootValue, root, reason)) {
            reason = "the root value dropped: " + reason;
            return nullptr;
        }
        // A container's children are mapped as they come, each attached to
        // its parent at once; one that cannot be mapped is noted and left
        // out, its neighbours kept.
        while (!frames_.empty()) {
            Frame& frame = frames_.back();
            const bool dict = plist_get_node_type(frame.node) == PLIST_DICT;
            const XMLElement* element = frame.next;
            if (!element) {
                if (frame.key) keyWithoutValue(frame);
                frames_.pop_back();
                continue;
            }
            frame.next = element->NextSiblingElement();
            // A child of the root dictionary nested past tinyxml2's depth,
            // its content cut before the text was parsed: dropped alone.
            const bool deep = frames_.size() == 1 && dict && cutForDepth(element);
            if (dict && (!frame.key || named(element, "key"))) {
                if (!named(element, "key")) {
                    if (!quiet())
                        note(element->GetLineNum(), false, tagOf(element) + " where the dictionary needs a <key>");
                    continue;
                }
                // A key after a key: the first has no value.
                if (frame.key) keyWithoutValue(frame);
                frame.key = true;
                frame.keyLine = element->GetLineNum();
                frame.keyText.clear();
                bool zero = false;
                frame.keyRead = !deep && elementText(element, frame.keyText, zero);
                if (!frame.keyRead) frame.keyText = deep ? deepReason() : zero ? zeroReason() : "an element";
                continue;
            }
            if (dict) {
                frame.key = false;
                if (!frame.keyRead) {
                    if (!quiet()) {
                        note(frame.keyLine, false,
                             "a <key> holding " + frame.keyText + ": the key and its value dropped");
                    }
                    continue;
                }
                if (quiet() && !keepRootKey_(frame.keyText.c_str())) continue;
            } else {
                ++frame.items;
            }
            plist_t parent = frame.node;
            // open() may add a frame: frame is not used past it.
            const std::string key = dict ? frame.keyText : std::string();
            plist_t child = nullptr;
            std::string why;
            if (deep) why = tagOf(element) + " holding " + deepReason();
            if (deep || !open(element, child, why)) {
                note(element->GetLineNum(), true, why);
                if (dict) holdsNone(parent, key);
                continue;
            }
            if (dict) {
                // A key named twice keeps its first place and its last value,
                // as the library's dictionaries do.
                plist_dict_set_item(parent, key.c_str(), child);
            } else {
                plist_array_append_item(parent, child);
            }
        }
        return root;
    }

    // Notes a value left out: at the container on top of the stack, or
    // (child) at its element last taken.
    void note(int line, bool child, const std::string& reason)
    {
        if (!drops_) return;
        ++drops_->count;
        if (drops_->first.size() >= drops_->keep) return;
        drops_->first.push_back(dropAt(line, child, reason));
    }

    // Notes text left out where values go: no value of the list, told
    // apart from them.
    void noteText(int line, const std::string& reason)
    {
        if (!drops_) return;
        if (drops_->texts++ == 0) drops_->firstText = dropAt(line, false, reason);
    }

private:
    CCPropertyListDrop dropAt(int line, bool child, const std::string& reason) const
    {
        CCPropertyListDrop drop;
        drop.line = line;
        for (size_t i = 0; i + (child ? 0 : 1) < frames_.size(); ++i) {
            const Frame& holder = frames_[i];
            if (plist_get_node_type(holder.node) == PLIST_DICT) {
                if (!drop.path.empty()) drop.path += '.';
                drop.path += cut(holder.keyText.c_str(), kPropertyListPathKeyBytes);
            } else {
                drop.path += "[" + std::to_string(holder.items - 1) + "]";
            }
        }
        drop.reason = reason;
        return drop;
    }

    struct Frame
    {
        plist_t node;
        const XMLElement* next;  // the next child element to map
        bool key = false;        // keyText waits for its value
        bool keyRead = true;     // false: the key held what no key may (keyText says what)
        int keyLine = 0;
        size_t items = 0;  // an array's elements taken so far
        std::string keyText;
    };

    // The entries of a root dictionary read with a root-key filter are
    // looked at only for the keys kept: nothing else of them is noted.
    bool quiet() const
    {
        return keepRootKey_ && frames_.size() == 1 && plist_get_node_type(frames_[0].node) == PLIST_DICT;
    }

    // Whether an element holds the mark of content cut for its depth alone.
    static bool cutForDepth(const XMLElement* element)
    {
        const XMLNode* only = element->FirstChild();
        return only && only == element->LastChild() && only->ToComment() && std::strcmp(only->Value(), kDeepMark) == 0;
    }

    // A key named twice is its last value: when that is dropped or missing,
    // the key holds none, not a value named before it.
    static void holdsNone(plist_t dict, const std::string& key)
    {
        if (plist_dict_get_item(dict, key.c_str())) plist_dict_remove_item(dict, key.c_str());
    }

    void keyWithoutValue(Frame& frame)
    {
        frame.key = false;
        if (frame.keyRead) holdsNone(frame.node, frame.keyText);
        if (quiet() && (!frame.keyRead || !keepRootKey_(frame.keyText.c_str()))) return;
        // The key read is the last step of the path, as a value's is.
        note(frame.keyLine, frame.keyRead,
             frame.keyRead ? std::string("a <key> with no value after it")
                           : "a <key> holding " + frame.keyText + ", with no value after it");
    }

    // The value of one element; a container's children follow on the stack.
    // False, with the reason, for an element that is no value or does not
    // read as its kind.
    bool open(const XMLElement* element, plist_t& node, std::string& why)
    {
        const bool array = named(element, "array");
        if (array || named(element, "dict")) {
            node = array ? plist_new_array() : plist_new_dict();
            frames_.push_back({node, element->FirstChildElement(), false, true, 0, 0, std::string()});
            if (const XMLText* stray = strayText(element)) {
                if (!quiet()) {
                    noteText(stray->GetLineNum(), "text \"" + cut(stray->Value(), 40) + "\" inside " + tagOf(element) +
                                                      ", which holds values alone");
                }
            }
            return true;
        }
        std::string text;
        bool zero = false;
        if (!elementText(element, text, zero)) {
            why = zero ? zeroReason() : tagOf(element) + " holding " + tagOf(element->FirstChildElement());
            return false;
        }
        const char* kind = nullptr;
        if (named(element, "string")) {
            node = plist_new_string(text.c_str());
        } else if (named(element, "integer")) {
            node = integerNode(text);
            kind = "no whole number within 64 bits";
        } else if (named(element, "real")) {
            node = realNode(text);
            kind = "no number";
        } else if (named(element, "true") || named(element, "false")) {
            node = trimmed(text).empty() ? plist_new_bool(named(element, "true")) : nullptr;
            kind = "holds text where it holds none";
        } else if (named(element, "date")) {
            node = dateNode(text);
            kind = "no date of the form YYYY-MM-DDTHH:MM:SSZ";
        } else if (named(element, "data")) {
            node = dataNode(text);
            kind = "no base64 padded to groups of four";
        } else {
            why = tagOf(element) + " is no property-list value";
            return false;
        }
        if (!node) {
            why = tagOf(element) + " holding \"" + cut(text.c_str(), 40) + "\": " + kind;
            return false;
        }
        return true;
    }

    bool (*keepRootKey_)(const char*);
    CCPropertyListDrops* drops_;
    std::vector<Frame> frames_;
};

}  // namespace

namespace {

// Where one thing left out stood, and why.
std::string dropText(const CCPropertyListDrop& drop)
{
    return "line " + std::to_string(drop.line) + ", " +
           (drop.path.empty() ? std::string("at the top") : "\"" + drop.path + "\"") + ": " + drop.reason;
}

}  // namespace

std::string ccPropertyListDropsText(const CCPropertyListDrops& drops)
{
    std::string line;
    if (drops.count > 0 || drops.texts == 0) {
        line = std::to_string(drops.count) + (drops.count == 1 ? " value dropped" : " values dropped");
        if (!drops.first.empty()) line += (drops.count == 1 ? ": " : ", the first ") + dropText(drops.first.front());
    }
    if (drops.texts > 0) {
        if (!line.empty()) line += "; ";
        line += drops.texts == 1 ? "1 text left out, no value: "
                                 : std::to_string(drops.texts) + " texts left out, no value, the first ";
        line += dropText(drops.firstText);
    }
    // A key or a text may hold line ends: the note stays one line, a line
    // end or a tab told as such.
    std::string said;
    for (char c : line) {
        if (c == '\n' || c == '\r' || c == '\t') {
            said += c == '\n' ? "\\n" : c == '\r' ? "\\r" : "\\t";
        } else {
            said += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
        }
    }
    return said;
}

plist_t ccPropertyListFromXml(const char* data, size_t length, std::string& reason,
                              bool (*keepRootKey)(const char* key), CCPropertyListDrops* drops)
{
    // A file may end in zeros a file system left after it (a block after a
    // crash) and in whitespace: no part of the document, read as if absent.
    // tinyxml2 reads the text up to its first zero byte: any other zero
    // would cut a value, or hide what follows it.
    while (length > 0 && (data[length - 1] == '\0' || isXmlSpace(data[length - 1]))) --length;
    if (std::memchr(data, '\0', length)) {
        reason = "a zero byte in the text";
        return nullptr;
    }
    // Every element is a node of tinyxml2's tree before the values are
    // looked at: counted first. Read for some of its keys, a root
    // dictionary's other entries are cut from the text on the way, so that
    // tinyxml2 never builds them: neither their nesting nor their elements
    // count, and a store whose other values nest past tinyxml2's depth or
    // pass the element count still gives the app's own. Whatever is read,
    // the content of an entry nested past tinyxml2's depth is cut too, so
    // that tinyxml2 does not refuse the whole text for it: the entry is
    // dropped alone.
    std::string kept;
    XmlRootEntries entries{"plist", "dict", "key", &ccXmlAppendDecoded, keepRootKey};
    entries.deepMark = kDeepMark;
    entries.childDepthLimit = kDeepestElement;
    reason = ccXmlShapeBeyondLimits(ccXmlShapeCuttingRootEntries(data, length, XmlQuotes::SingleOrDouble, kMaxXmlDepth,
                                                                 kMaxXmlAttributesPerElement, kMaxXmlAttributes,
                                                                 kMaxXmlElements, entries, &kept, ccXmlNodesBound()));
    if (!reason.empty()) return nullptr;
    if (!kept.empty()) {
        data = kept.data();
        length = kept.size();
    }
    tinyxml2::XMLDocument document(false, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(data, length) != tinyxml2::XML_SUCCESS) {
        reason = notParsed(document);
        return nullptr;
    }
    // One element at the top, <plist> around one value or the value alone.
    // What stands beside that value is noted and left out.
    const XMLElement* top = document.FirstChildElement();
    if (!top) {
        // tinyxml2 stops reading at an end tag that closes nothing.
        reason = "no value: no element, or an end tag before the first";
        return nullptr;
    }
    const XMLElement* value = top;
    if (named(top, "plist")) {
        value = top->FirstChildElement();
        if (!value) {
            reason = "<plist> holding no value";
            return nullptr;
        }
    }
    Mapper mapper(keepRootKey, drops);
    plist_t root = mapper.map(value, reason);
    if (!root) {
        return nullptr;
    }
    std::vector<const XMLNode*> beside;
    for (const XMLNode* node = document.FirstChild(); node; node = node->NextSibling()) {
        if (node != top && (node->ToElement() || node->ToText())) beside.push_back(node);
    }
    if (value != top) {
        for (const XMLNode* node = top->FirstChild(); node; node = node->NextSibling()) {
            if (node != value && (node->ToElement() || node->ToText())) beside.push_back(node);
        }
    }
    for (const XMLNode* node : beside) {
        if (const XMLElement* element = node->ToElement()) {
            mapper.note(node->GetLineNum(), false,
                        tagOf(element) + " beside the root value, which a list holds one of");
        } else {
            mapper.noteText(node->GetLineNum(), "text \"" + cut(node->Value(), 40) + "\" beside the root value");
        }
    }
    return root;
}

}  // namespace basalt
