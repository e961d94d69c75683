#include "basalt/xml/XmlEntities.h"

#include <tinyxml2.h>

#include <cstring>

namespace basalt {

namespace {

bool isDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    return isDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The digits before a ';' as a reference reads them: the run of digits
// just before it, a number when a '#' (decimal) or an 'x' (hexadecimal)
// stands before the run. The same for every reference that ends at that
// ';', so it is read once.
struct DigitRun
{
    bool known = false;
    bool number = false;
    const char* start = nullptr;

    void read(const char* begin, const char* semicolon, bool hexadecimal)
    {
        const char* q = semicolon;
        while (q > begin && (hexadecimal ? isHexDigit(q[-1]) : isDecimalDigit(q[-1]))) --q;
        known = true;
        start = q;
        number = q > begin && q[-1] == (hexadecimal ? 'x' : '#');
    }
};

// The character the digits name, by tinyxml2's own reading of the
// reference written in its shortest form ("&#" or "&#x", the digits, ';'):
// it reads the digits alone, so the value is the one it gives the
// reference as written. Leading zeros add nothing to the number, at any
// length. Appends the character (nothing for one past U+1FFFFF).
enum class Reference {
    Read,
    Zero,
    NotRead
};
Reference appendReference(const char* digits, const char* semicolon, bool hexadecimal, std::string& out)
{
    while (digits < semicolon && *digits == '0') ++digits;
    const size_t count = static_cast<size_t>(semicolon - digits);
    const size_t prefix = hexadecimal ? 3 : 2;
    char small[64];
    std::string large;
    char* reference = small;
    if (prefix + count + 2 > sizeof small) {
        large.resize(prefix + count + 2);
        reference = &large[0];
    }
    std::memcpy(reference, hexadecimal ? "&#x" : "&#", prefix);
    std::memcpy(reference + prefix, digits, count);
    reference[prefix + count] = ';';
    reference[prefix + count + 1] = '\0';
    char value[10] = {};
    int length = 0;
    if (!tinyxml2::XMLUtil::GetCharacterRef(reference, value, &length)) return Reference::NotRead;
    if (length == 1 && value[0] == '\0') return Reference::Zero;
    out.append(value, static_cast<size_t>(length));
    return Reference::Read;
}

struct Entity
{
    const char* pattern;
    size_t length;
    char value;
};

const Entity kEntities[] = {{"quot", 4, '"'}, {"amp", 3, '&'}, {"apos", 4, '\''}, {"lt", 2, '<'}, {"gt", 2, '>'}};

}  // namespace

bool ccXmlAppendDecoded(const char* value, size_t length, std::string& out)
{
    const char* p = value;
    const char* const end = value + length;
    // The first ';' at or after the place the last reference looked from
    // (end when there is none); the places only move on, so the text is
    // searched once. And what the digits before it read as.
    const char* semicolon = nullptr;
    DigitRun decimal;
    DigitRun hexadecimal;
    while (const char* amp = static_cast<const char*>(std::memchr(p, '&', static_cast<size_t>(end - p)))) {
        out.append(p, amp);
        p = amp;
        const size_t left = static_cast<size_t>(end - p);
        if (left >= 2 && p[1] == '#') {
            if (left == 2) {
                // tinyxml2 reads a "&#" that ends the value as nothing but
                // its '#'.
                ++p;
                continue;
            }
            const bool hex = p[2] == 'x';
            const char* from = p + (hex ? 3 : 2);
            if (from < end) {
                if (!semicolon || semicolon < from) {
                    const char* found = static_cast<const char*>(
                        std::memchr(from, ';', static_cast<size_t>(end - from)));
                    semicolon = found ? found : end;
                    decimal = DigitRun();
                    hexadecimal = DigitRun();
                }
                if (semicolon != end) {
                    DigitRun& run = hex ? hexadecimal : decimal;
                    if (!run.known) run.read(value, semicolon, hex);
                    if (run.number) {
                        const Reference read = appendReference(run.start, semicolon, hex, out);
                        if (read == Reference::Zero) return false;
                        if (read == Reference::Read) {
                            p = semicolon + 1;
                            continue;
                        }
                    }
                }
            }
        } else {
            bool named = false;
            for (const Entity& entity : kEntities) {
                if (left >= entity.length + 2 && std::memcmp(p + 1, entity.pattern, entity.length) == 0 &&
                    p[entity.length + 1] == ';') {
                    out.push_back(entity.value);
                    p += entity.length + 2;
                    named = true;
                    break;
                }
            }
            if (named) continue;
        }
        // No reference: the '&' is text.
        out.push_back('&');
        ++p;
    }
    out.append(p, end);
    return true;
}

bool ccXmlAppendDecoded(const char* value, std::string& out)
{
    return ccXmlAppendDecoded(value, std::strlen(value), out);
}

void ccXmlDecodeAttributes(tinyxml2::XMLElement* element)
{
    std::string decoded;
    // Every element below, in document order, without recursion.
    const tinyxml2::XMLElement* const top = element;
    while (element) {
        for (const tinyxml2::XMLAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
            const char* text = a->Value();
            if (!std::strchr(text, '&')) continue;
            decoded.clear();
            ccXmlAppendDecoded(text, decoded);
            // The document is the caller's to change: only tinyxml2's
            // interface hands the attribute out as const.
            const_cast<tinyxml2::XMLAttribute*>(a)->SetAttribute(decoded.c_str());
        }
        if (tinyxml2::XMLElement* child = element->FirstChildElement()) {
            element = child;
            continue;
        }
        while (element && element != top && !element->NextSiblingElement()) {
            tinyxml2::XMLNode* parent = element->Parent();
            element = parent ? parent->ToElement() : nullptr;
        }
        element = element && element != top ? element->NextSiblingElement() : nullptr;
    }
}

}  // namespace basalt
