#pragma once
// What the document parser (tinyxml2) makes of a text, read from the parser
// itself, for the tests and the fuzz target that hold the XML pre-count
// (basalt/xml/XmlLimits.h) to it: the parser's own pools count every element,
// attribute and other node it makes, those it drops again included (an end
// tag is read as an element, its attributes parsed and checked against each
// other, then freed), and a failed parse is measured too, before the parser
// empties its pools.

#include <cstddef>
#include <string>

namespace basalt {
namespace test {

struct XmlParserWork
{
    bool parsed = false;  // the parser took the text
    // It read the text to its end (or its first zero): an end tag at the top
    // of the document ends its parse there, the text taken, the rest unread.
    bool readToEnd = false;
    // Every attribute the parser made: those of start tags, those of end
    // tags (freed as soon as read) and the one whose parse failed.
    size_t attributesMade = 0;
    // Most elements alive at once: the tree, the elements open while their
    // content is read, and an end tag while it is read.
    size_t elementsPeak = 0;
    // Every node of the other two pools the parser made, the one whose
    // parse failed included: text runs and CDATA sections (its text pool);
    // comments, declarations and other <!...> (its comment pool).
    size_t textsMade = 0;
    size_t commentsMade = 0;
    // On a parsed text (0 otherwise), the most attributes alive at once less
    // those of the tree: no more than the attributes of the end tag that had
    // the most (the tree's attributes only grow while it is read, and an end
    // tag's are freed after it), and as many as those of an end tag read
    // after the tree's last attribute.
    size_t endTagAttributesAtLeast = 0;
    // The tree of a parsed text (all zero when it failed): its elements, its
    // deepest nesting, and the most attributes one of its elements holds.
    size_t elements = 0;
    int depth = 0;
    size_t mostAttributes = 0;
};

// Parses the text (up to `length`, or its first zero byte) with the parser
// and says what it made.
XmlParserWork xmlParserWork(const char* data, size_t length);

// `count` empty attributes, a0 to a<count-1>, each after a space and quoted
// with `quote`: a tag of too many for the XML readers' bound.
std::string emptyAttributes(int count, char quote = '"');

}  // namespace test
}  // namespace basalt
