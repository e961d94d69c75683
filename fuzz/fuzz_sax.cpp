// XML from bytes through the SAX parser: every event must carry terminated
// strings of the stated length and an attribute array ended by NULL, start
// and end events must pair up, and a document that fails to parse must have
// produced no event at all. The same holds for what is left once the
// content a reader leaves unread (a map's layer data in the XML tile form)
// is cut, which is never longer than the text. Seeds:
// fuzz/corpus/sax_fuzzer/.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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
    return 0;
}
