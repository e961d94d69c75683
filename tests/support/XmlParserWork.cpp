/*
 * Runs a text through tinyxml2 and reports what the parser built for it: nodes and attributes
 * made, peaks, nesting depth. xmlParserWork parses with a MeasuredDocument, which fills the
 * caller's XmlParserWork from inside the parse, while the pools still hold their counts. The
 * figures of the finished tree come from a walk over it and are kept for a text that parsed. A
 * separate helper builds attribute text.
 */
#include "support/XmlParserWork.h"

#include <tinyxml2.h>

#include <algorithm>

// The pools' counts are private members of the parser's document, read here
// through pointers to them made where access is not checked (an explicit
// instantiation's arguments). They belong to this version's layout.
static_assert(TINYXML2_MAJOR_VERSION == 9, "the parser's pools are read as version 9 lays them out");

namespace basalt {
namespace test {

namespace {

using tinyxml2::MemPoolT;
using tinyxml2::XMLAttribute;
using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;
using ElementPool = MemPoolT<sizeof(XMLElement)>;
using AttributePool = MemPoolT<sizeof(XMLAttribute)>;
using TextPool = MemPoolT<sizeof(tinyxml2::XMLText)>;
using CommentPool = MemPoolT<sizeof(tinyxml2::XMLComment)>;

// A pointer to the private member Member of a class, of type Tag::type,
// handed out by member(Tag).
template <typename Tag, typename Tag::type Member> struct PrivateMember
{
    // Instantiating the template defines this function for its tag. The tag struct declares the
    // same friend, so a call such as member(TextsMade()) finds it through its argument's type.
    friend typename Tag::type member(Tag) { return Member; }
};

// The tag is what tells two members of the same type apart, such as the made and peak counts of
// one pool. It also keeps the definitions distinct should two node types be equal in size and so
// share one pool type.
#define BASALT_PRIVATE_MEMBER(tag, type_, owner, name)                                                                 \
    struct tag                                                                                                         \
    {                                                                                                                  \
        using type = type_ owner::*;                                                                                   \
        friend type member(tag);                                                                                       \
    };                                                                                                                 \
    template struct PrivateMember<tag, &owner::name>

BASALT_PRIVATE_MEMBER(ElementPoolOf, ElementPool, XMLDocument, _elementPool);
BASALT_PRIVATE_MEMBER(AttributePoolOf, AttributePool, XMLDocument, _attributePool);
BASALT_PRIVATE_MEMBER(TextPoolOf, TextPool, XMLDocument, _textPool);
BASALT_PRIVATE_MEMBER(CommentPoolOf, CommentPool, XMLDocument, _commentPool);
BASALT_PRIVATE_MEMBER(ElementsMade, int, ElementPool, _nAllocs);
BASALT_PRIVATE_MEMBER(ElementsPeak, int, ElementPool, _maxAllocs);
BASALT_PRIVATE_MEMBER(AttributesMade, int, AttributePool, _nAllocs);
BASALT_PRIVATE_MEMBER(AttributesPeak, int, AttributePool, _maxAllocs);
BASALT_PRIVATE_MEMBER(TextsMade, int, TextPool, _nAllocs);
BASALT_PRIVATE_MEMBER(CommentsMade, int, CommentPool, _nAllocs);

#undef BASALT_PRIVATE_MEMBER

// Guards the conversion: a negative int cast straight to size_t would become a huge count.
size_t count(int n)
{
    return n > 0 ? static_cast<size_t>(n) : 0;
}

// Adds the elements below node to work, where depth is the node's own level. The document is level
// 0, so <a><b/></a> gives two elements and depth 2. Text and comments are passed over.
void measureTree(const tinyxml2::XMLNode* node, int depth, XmlParserWork* work)
{
    for (const XMLElement* e = node->FirstChildElement(); e; e = e->NextSiblingElement()) {
        ++work->elements;
        work->depth = std::max(work->depth, depth + 1);
        size_t attributes = 0;
        for (const XMLAttribute* a = e->FirstAttribute(); a; a = a->Next()) ++attributes;
        work->mostAttributes = std::max(work->mostAttributes, attributes);
        measureTree(e, depth + 1, work);
    }
}

// The document reads its text through this call, and empties its pools
// after it when the text fails: the counts are taken on its way out.
class MeasuredDocument : public XMLDocument
{
public:
    // Borrows work, which must outlive the parse.
    explicit MeasuredDocument(XmlParserWork* work)
        : m_work(work)
    {
    }

protected:
    char* ParseDeep(char* p, tinyxml2::StrPair* parentEndTag, int* curLineNumPtr) override
    {
        char* const rest = XMLDocument::ParseDeep(p, parentEndTag, curLineNumPtr);
        m_work->readToEnd = rest == nullptr;
        const ElementPool& elements = this->*member(ElementPoolOf());
        const AttributePool& attributes = this->*member(AttributePoolOf());
        // The made counts include objects the parser has since freed; the peaks are the most alive
        // at one time.
        m_work->attributesMade = count(attributes.*member(AttributesMade()));
        m_work->elementsPeak = count(elements.*member(ElementsPeak()));
        m_work->textsMade = count((this->*member(TextPoolOf())).*member(TextsMade()));
        m_work->commentsMade = count((this->*member(CommentPoolOf())).*member(CommentsMade()));
        if (!Error()) {
            // Attributes alive at the peak but gone now were on end tags, whose elements the
            // parser discards. With 2 kept and 5 on an end tag the peak is 7, and 7 - 2 = 5.
            // Attributes kept after that peak shrink the difference, so it is a lower bound.
            m_work->endTagAttributesAtLeast = count(attributes.*member(AttributesPeak())) - attributes.CurrentAllocs();
            measureTree(this, 0, m_work);
        }
        return rest;
    }

private:
    XmlParserWork* m_work;
};

}  // namespace

XmlParserWork xmlParserWork(const char* data, size_t length)
{
    XmlParserWork work;
    MeasuredDocument document(&work);
    work.parsed = document.Parse(data, length) == tinyxml2::XML_SUCCESS;
    // Clears only the figures that describe a finished tree. The pool counts stay, so a refused
    // text still shows the work it caused.
    if (!work.parsed) {
        work.elements = 0;
        work.depth = 0;
        work.mostAttributes = 0;
        work.endTagAttributesAtLeast = 0;
    }
    return work;
}

// For a count of 2 and a double quote this gives ` a0="" a1=""`. The leading space lets it follow
// an element name directly; a count of zero or less gives an empty string.
std::string emptyAttributes(int count, char quote)
{
    std::string out;
    for (int i = 0; i < count; ++i) out += " a" + std::to_string(i) + "=" + quote + quote;
    return out;
}

}  // namespace test
}  // namespace basalt
