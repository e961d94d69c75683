// XML from bytes through the SAX parser: every event must carry terminated
// strings of the stated length and an attribute array ended by NULL, start
// and end events must pair up, and a document that fails to parse must have
// produced no event at all. The same holds for what is left once the
// content a reader leaves unread (a map's layer data in the XML tile form)
// is cut, which is never longer than the text. And the entity decoder every
// reader over tinyxml2 uses reads a value as tinyxml2's own decoding reads
// it: the input's first 2 KiB, markup bytes taken out, as an attribute
// value and a text, decoded by the decoder (and through the SAX parser)
// and by tinyxml2 (its search, square in the value, stays quick at that
// length). Seeds:
// fuzz/corpus/sax_fuzzer/.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <tinyxml2.h>

#include "basalt/xml/XmlEntities.h"
#include "basalt/xml/XmlLimits.h"
#include "basalt/support/CCSAXParser.h"

using namespace basalt;

namespace {

class Checker : public CCSAXDelegator
{
public:
    void startElement(void* ctx, const char* name, const char** atts) override
    {
        (void)ctx;
        ++events;
        stack.push_back(name);
        for (int i = 0; atts[i]; i += 2) {
            if (!atts[i + 1]) __builtin_trap();
            bytes += std::strlen(atts[i]) + std::strlen(atts[i + 1]);
        }
    }
    void endElement(void* ctx, const char* name) override
    {
        (void)ctx;
        ++events;
        if (stack.empty() || stack.back() != name) __builtin_trap();
        stack.pop_back();
    }
    void textHandler(void* ctx, const char* text, int len) override
    {
        (void)ctx;
        ++events;
        if (len < 0 || std::strlen(text) != (size_t)len) __builtin_trap();
        bytes += (size_t)len;
    }
    size_t events = 0;
    size_t bytes = 0;
    std::vector<std::string> stack;
};

void parseAndCheck(const std::vector<char>& text)
{
    Checker checker;
    CCSAXParser parser;
    parser.setDelegator(&checker);
    bool ok = parser.parse(text.empty() ? "" : text.data(), (unsigned int)text.size());
    if (!ok && checker.events != 0) __builtin_trap();
    if (ok && !checker.stack.empty()) __builtin_trap();
}

// The same reading, but where tinyxml2 writes a stale byte for an '&' that
// starts no reference after one earlier in the value (its decoding writes
// over the value it reads): there the decoder reads '&', tinyxml2 the raw
// value's byte at that place.
bool readsAsTinyxml2(const std::string& raw, const std::string& ours, const char* theirs)
{
    if (ours == theirs) return true;
    if (ours.size() != std::strlen(theirs)) return false;
    for (size_t i = 0; i < ours.size(); ++i) {
        if (ours[i] != theirs[i] && !(ours[i] == '&' && i < raw.size() && theirs[i] == raw[i])) return false;
    }
    return true;
}

class ValueReader : public CCSAXDelegator
{
public:
    void startElement(void*, const char*, const char** atts) override
    {
        if (atts[0]) attribute = atts[1];
    }
    void endElement(void*, const char*) override {}
    void textHandler(void*, const char* value, int len) override { text.append(value, (size_t)len); }
    std::string attribute;
    std::string text;
};

void decodeAsTinyxml2(const uint8_t* data, size_t size)
{
    std::string value;
    for (size_t i = 0; i < size && value.size() < 2048; ++i) {
        const char c = (char)data[i];
        if (c != '\0' && c != '<' && c != '"') value.push_back(c);
    }
    const std::string xml = "<r a=\"" + value + "\">" + value + "</r>";
    tinyxml2::XMLDocument theirs(true, tinyxml2::PRESERVE_WHITESPACE);
    if (theirs.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) return;
    tinyxml2::XMLDocument leftAlone(false, tinyxml2::PRESERVE_WHITESPACE);
    if (leftAlone.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) __builtin_trap();
    std::string attribute;
    ccXmlAppendDecoded(leftAlone.RootElement()->Attribute("a"), attribute);
    if (!readsAsTinyxml2(value, attribute, theirs.RootElement()->Attribute("a"))) __builtin_trap();
    const char* theirText = theirs.RootElement()->GetText();
    const char* text = leftAlone.RootElement()->GetText();
    if (!theirText != !text) __builtin_trap();
    std::string decodedText;
    if (text) {
        ccXmlAppendDecoded(text, decodedText);
        if (!readsAsTinyxml2(value, decodedText, theirText)) __builtin_trap();
    }
    // The SAX parser reads the same values.
    ValueReader reader;
    CCSAXParser parser;
    parser.setDelegator(&reader);
    if (!parser.parse(xml.data(), (unsigned int)xml.size())) return;  // past a count
    if (reader.attribute != attribute || reader.text != decodedText) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The parser reads exactly the given bytes; a copy of that size lets the
    // sanitizer see any read past them.
    std::vector<char> copy(data, data + size);
    parseAndCheck(copy);

    std::string kept;
    ccXmlShapeCuttingUnread(copy.data(), copy.size(), XmlQuotes::SingleOrDouble, kMaxXmlDepth,
                            kMaxXmlAttributesPerElement, kMaxXmlAttributes, kMaxXmlElements, {"data", "encoding"},
                            &kept);
    if (kept.size() > size) __builtin_trap();
    if (!kept.empty()) parseAndCheck(std::vector<char>(kept.begin(), kept.end()));

    decodeAsTinyxml2(data, size);
    return 0;
}
