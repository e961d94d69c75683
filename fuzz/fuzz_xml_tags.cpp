// The XML pre-count (basalt/xml/XmlLimits.h, as the document parser reads
// markup) held to what the document parser (tinyxml2) then makes of the
// same text. The input drives a generator of tags: at every place of a tag
// (after its '<', before and after a '/', its name, each attribute's name,
// the space around its '=', its quotes and its value, the tag's end) it
// either puts what belongs there or a byte of another class (whitespace,
// quotes, '=', '/', '<', '>', '?', '!', '-', brackets, a zero, name bytes,
// bytes past ASCII); between tags it puts text, comments, CDATA sections,
// instructions and declarations, and an end tag names the element open,
// so that documents parse often and the parser builds their trees.
//
// The count may count more than the parser makes, never less. The
// input stops (a trap) with both figures when the parser, on any text:
// - makes more attributes than the count has in all, or one more when its
//   parse fails (the attribute it could not read, which ends the parse, is
//   not one the count sees: it has no '=');
// - has more elements alive at once than the count has elements, less one:
//   the end tag the parser reads as an element and frees again;
// - makes more nodes of its text pool (text runs, CDATA sections) or of its
//   comment pool (comments, <?...?>, other <!...>) than the count has of
//   each, the one whose parse failed included;
// and, on a text it takes:
// - builds more elements or deeper nesting than the count has;
// - gives one element, or one end tag (the most attributes alive at once
//   less those of the tree: see tests/support/XmlParserWork.h), more
//   attributes than the count's most of one tag;
// and, on a text it takes and reads to its end (an end tag at the top
// ends its parse early, the text taken):
// - makes other nodes than the count has of each pool: the count takes the
//   text as the parser does, so a node it sees where the parser makes none
//   (whitespace alone, a byte-order mark) would refuse real files.
// The tests read the parser the same way (tests/support/SAXParserTest.cpp).
// Seeds: fuzz/corpus/fuzz_xml_tags/ (generator input, not XML).

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "basalt/xml/XmlLimits.h"
#include "support/XmlParserWork.h"

using namespace basalt;

namespace {

// The input read as the generator's choices; 0 once it runs out.
class Choices
{
public:
    Choices(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    bool more() const { return m_at < m_size; }
    unsigned take() { return m_at < m_size ? m_data[m_at++] : 0; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// Bytes by the part they play in markup.
const std::string kClasses[] = {
    "ab",           // names
    "0-.9",         // name bytes a name cannot start with
    " \t\n\r\v\f",  // whitespace
    "\"",
    "'",
    "=",
    "/",
    "<",
    ">",
    "?",
    "!",
    "-",                             // comments
    "[]",                            // CDATA sections, document types
    "&;#x",                          // entities
    ":_",                            // name starts other than letters
    "\x80\xc3\xa9\xef\xbb\xbf\xff",  // past ASCII: name bytes to the parser, a byte-order mark
    std::string(1, '\0'),            // the end of the text to the parser
    "%*,@\\",                        // none of these
};
constexpr unsigned kClassCount = sizeof(kClasses) / sizeof(kClasses[0]);
// A place's byte: below kRegular what belongs there, then four values a
// class, then any byte up to kNothing, and from it nothing.
constexpr unsigned kRegular = 160;
constexpr unsigned kNothing = 248;
static_assert(kRegular + kClassCount * 4 < kNothing, "every class, and any byte, has values of its own");

class Generator
{
public:
    explicit Generator(Choices& in)
        : m_in(in)
    {
    }

    std::string document()
    {
        // Close what is left open, most of the time, so that the tree is built.
        const bool closeAll = m_in.take() % 4 != 0;
        while (m_in.more() && m_out.size() < 4096) item();
        if (closeAll) {
            while (!m_open.empty()) {
                m_out += "</" + m_open.back() + ">";
                m_open.pop_back();
            }
        }
        return m_out;
    }

private:
    // A byte of the class the input picks, or `regular` when it picks none
    // (most of the time).
    void place(const std::string& regular)
    {
        const unsigned c = m_in.take();
        if (c < kRegular) {
            m_out += regular;
        } else if (c < kRegular + kClassCount * 4) {
            const std::string& bytes = kClasses[(c - kRegular) / 4];
            m_out += bytes[m_in.take() % bytes.size()];
        } else if (c < kNothing) {
            m_out += static_cast<char>(m_in.take());  // any byte
        }
        // else: nothing at this place
    }

    void spaces()
    {
        const unsigned n = m_in.take() % 4;
        for (unsigned i = 0; i < n; ++i) place(" ");
    }

    std::string name()
    {
        static const char* const names[] = {"a", "b", "r", "map", "x:y", "_", "a1", "\xc3\xa9"};
        return names[m_in.take() % 8];
    }

    void attribute(unsigned index)
    {
        place(" ");
        spaces();
        // A name of its own most of the time, the same one again sometimes.
        const unsigned pick = m_in.take();
        place(pick < 200 ? "k" + std::to_string(index) : name());
        spaces();
        place("=");
        spaces();
        const char quote = m_in.take() % 2 ? '\'' : '"';
        place(std::string(1, quote));
        const unsigned length = m_in.take() % 6;
        for (unsigned i = 0; i < length; ++i) place("v");
        place(std::string(1, quote));
    }

    void tag()
    {
        const unsigned flags = m_in.take();
        const bool end = (flags & 1) != 0;
        m_out += '<';
        if (flags & 2) spaces();
        std::string tagName = name();
        if (end) {
            place("/");
            if (flags & 4) spaces();
            if (!m_open.empty() && (flags & 8)) tagName = m_open.back();
        }
        place(tagName);
        // Up to 15 attributes, now and then 40.
        unsigned attributes = m_in.take() % 16;
        if (attributes == 15 && (flags & 16)) attributes = 40;
        for (unsigned i = 0; i < attributes; ++i) attribute(i);
        spaces();
        const bool empty = (flags & 32) != 0;
        if (empty) place("/");
        place(">");
        if (!end && !empty) m_open.push_back(tagName);
        if (end && !empty && !m_open.empty() && m_open.back() == tagName) m_open.pop_back();
    }

    void other()
    {
        static const char* const opens[] = {"<!--", "<![CDATA[", "<?", "<!", "<!DOCTYPE "};
        static const char* const closes[] = {"-->", "]]>", "?>", ">", ">"};
        const unsigned kind = m_in.take() % 5;
        place(opens[kind]);
        const unsigned length = m_in.take() % 8;
        for (unsigned i = 0; i < length; ++i) place("t");
        place(closes[kind]);
    }

    void item()
    {
        const unsigned kind = m_in.take() % 8;
        if (kind < 5) {
            tag();
        } else if (kind == 5) {
            other();
        } else {
            const unsigned length = m_in.take() % 4;
            for (unsigned i = 0; i < length; ++i) place("t");
        }
    }

    Choices& m_in;
    std::string m_out;
    std::vector<std::string> m_open;
};

[[noreturn]] void fail(const char* what, const std::string& text, const XmlShape& shape,
                       const test::XmlParserWork& work)
{
    std::fprintf(stderr,
                 "the count is short of the parser: %s\n"
                 "count: elements %zu, depth %d, attributes %zu, most of one tag %zu, texts %zu, comments %zu\n"
                 "parser: %s, elements %zu (peak %zu), depth %d, attributes made %zu, most of one element %zu, "
                 "of an end tag at least %zu, texts made %zu, comments made %zu\n"
                 "text (%zu bytes): ",
                 what, shape.elements, shape.depth, shape.attributes, shape.mostAttributes, shape.texts, shape.comments,
                 work.parsed ? "parsed" : "failed", work.elements, work.elementsPeak, work.depth, work.attributesMade,
                 work.mostAttributes, work.endTagAttributesAtLeast, work.textsMade, work.commentsMade, text.size());
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Choices in(data, size);
    const std::string text = Generator(in).document();
    const XmlShape shape = ccXmlShape(text.data(), text.size(), XmlQuotes::SingleOrDouble, INT_MAX, SIZE_MAX, SIZE_MAX,
                                      SIZE_MAX, SIZE_MAX);
    const test::XmlParserWork work = test::xmlParserWork(text.data(), text.size());

    if (work.attributesMade > shape.attributes + (work.parsed ? 0 : 1)) fail("attributes", text, shape, work);
    if (work.elementsPeak > shape.elements + 1) fail("elements alive at once", text, shape, work);
    if (work.textsMade > shape.texts) fail("text runs and CDATA sections", text, shape, work);
    if (work.commentsMade > shape.comments) fail("comments, <?...?> and <!...>", text, shape, work);
    if (work.parsed) {
        if (work.elements > shape.elements) fail("elements", text, shape, work);
        if (work.depth > shape.depth) fail("depth", text, shape, work);
        if (work.mostAttributes > shape.mostAttributes) fail("attributes of one element", text, shape, work);
        if (work.endTagAttributesAtLeast > shape.mostAttributes) fail("attributes of an end tag", text, shape, work);
    }
    if (work.parsed && work.readToEnd) {
        if (work.textsMade != shape.texts) fail("text runs and CDATA sections, more counted", text, shape, work);
        if (work.commentsMade != shape.comments) fail("comments, <?...?> and <!...>, more counted", text, shape, work);
    }
    return 0;
}
