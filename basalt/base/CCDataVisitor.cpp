/*
 * Turns a tree of engine values into readable text by double dispatch. The base visitor sends each
 * typed visit to visitObject, and the printer overrides them to append to one result string.
 * Containers raise the indent, print each entry through a fresh printer at that level, then lower
 * it again before the closing tag. Results pile up across visits until clear is called.
 */
#include "basalt/base/CCDataVisitor.h"

#include "basalt/base/CCArray.h"
#include "basalt/base/CCBool.h"
#include "basalt/base/CCDictionary.h"
#include "basalt/base/CCDouble.h"
#include "basalt/base/CCFloat.h"
#include "basalt/base/CCInteger.h"
#include "basalt/base/CCSet.h"
#include "basalt/base/CCString.h"

#include <cstdarg>
#include <cstdio>

namespace basalt {

CCDataVisitor::~CCDataVisitor() {}

// Forwarding lets a visitor implement visitObject alone and still accept these types; the other
// overloads below do the same.
void CCDataVisitor::visit(const CCBool* p)
{
    visitObject(p);
}

void CCDataVisitor::visit(const CCInteger* p)
{
    visitObject(p);
}

void CCDataVisitor::visit(const CCFloat* p)
{
    visitObject(p);
}

void CCDataVisitor::visit(const CCDouble* p)
{
    visitObject(p);
}

void CCDataVisitor::visit(const CCString* p)
{
    visitObject(p);
}

void CCDataVisitor::visit(const CCArray* p)
{
    visitObject(p);
}

void CCDataVisitor::visit(const CCDictionary* p)
{
    visitObject(p);
}

void CCDataVisitor::visit(const CCSet* p)
{
    visitObject(p);
}

namespace {

// printf into a std::string, however long the output.
std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Formats twice: the first pass only measures, the second writes. A call that yields no characters
// or fails gives an empty string.
std::string formatted(const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    // vsnprintf uses up the list it is given, so the measuring pass gets a copy and ap stays fresh
    // for the writing pass.
    va_list copy;
    va_copy(copy, ap);
    int n = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out;
    if (n > 0) {
        // The extra byte is for the terminating NUL, trimmed off afterwards: "%02d: " with 7
        // measures 4, so the buffer is 5 and the result is the four characters "07: ".
        out.resize(static_cast<size_t>(n) + 1);
        vsnprintf(&out[0], out.size(), format, ap);
        out.resize(static_cast<size_t>(n));
    }
    va_end(ap);
    return out;
}

}  // namespace

CCPrettyPrinter::CCPrettyPrinter(int indentLevel)
{
    setIndentLevel(indentLevel);
}

void CCPrettyPrinter::clear()
{
    m_sResult.clear();
}

std::string CCPrettyPrinter::getResult()
{
    return m_sResult;
}

void CCPrettyPrinter::setIndentLevel(int indentLevel)
{
    m_nIndentLevel = indentLevel;
    m_sIndentStr.assign(indentLevel > 0 ? static_cast<size_t>(indentLevel) : 0, '\t');
}

void CCPrettyPrinter::appendNested(CCObject* pObject)
{
    // The child starts at the current level, which the containers have already raised. pObject
    // must not be NULL.
    CCPrettyPrinter v(m_nIndentLevel);
    pObject->acceptVisitor(v);
    m_sResult += v.getResult();
}

void CCPrettyPrinter::visitObject(const CCObject* p)
{
    m_sResult += formatted("%p", static_cast<const void*>(p));
}

void CCPrettyPrinter::visit(const CCBool* p)
{
    m_sResult += p->getValue() ? "true" : "false";
}

void CCPrettyPrinter::visit(const CCInteger* p)
{
    m_sResult += formatted("%d", p->getValue());
}

void CCPrettyPrinter::visit(const CCFloat* p)
{
    m_sResult += formatted("%f", static_cast<double>(p->getValue()));
}

void CCPrettyPrinter::visit(const CCDouble* p)
{
    m_sResult += formatted("%lf", p->getValue());
}

void CCPrettyPrinter::visit(const CCString* p)
{
    m_sResult += p->getCString();
}

// An array holding only true, printed at level 0, gives a line break, the opening tag, a line of
// one tab and "00: true", and the closing tag at the margin.
void CCPrettyPrinter::visit(const CCArray* p)
{
    m_sResult += "\n";
    m_sResult += m_sIndentStr;
    m_sResult += "<array>\n";

    setIndentLevel(m_nIndentLevel + 1);
    CCArray* pArray = const_cast<CCArray*>(p);
    CCObject* pObj = nullptr;
    int i = 0;
    CCARRAY_FOREACH(pArray, pObj)
    {
        if (i > 0) {
            m_sResult += "\n";
        }
        m_sResult += formatted("%s%02d: ", m_sIndentStr.c_str(), i);
        appendNested(pObj);
        ++i;
    }
    // Undoes the raise before the closing tag, which reuses m_sIndentStr, and leaves the printer
    // at its old level for the next visit.
    setIndentLevel(m_nIndentLevel - 1);

    m_sResult += "\n";
    m_sResult += m_sIndentStr;
    m_sResult += "</array>";
}

void CCPrettyPrinter::visit(const CCDictionary* p)
{
    m_sResult += "\n";
    m_sResult += m_sIndentStr;
    m_sResult += "<dict>\n";

    setIndentLevel(m_nIndentLevel + 1);
    CCDictionary* pDict = const_cast<CCDictionary*>(p);
    CCDictElement* pElement = nullptr;
    bool bFirst = true;
    CCDICT_FOREACH(pDict, pElement)
    {
        // Breaks go between entries only, because the closing tag brings its own.
        if (!bFirst) {
            m_sResult += "\n";
        }
        bFirst = false;
        // Built as a string: neither the indent nor the key is bounded.
        m_sResult += m_sIndentStr;
        m_sResult += pElement->getStrKey();
        m_sResult += ": ";
        appendNested(pElement->getObject());
    }
    setIndentLevel(m_nIndentLevel - 1);

    m_sResult += "\n";
    m_sResult += m_sIndentStr;
    m_sResult += "</dict>";
}

void CCPrettyPrinter::visit(const CCSet* p)
{
    m_sResult += "\n";
    m_sResult += m_sIndentStr;
    m_sResult += "<set>\n";

    setIndentLevel(m_nIndentLevel + 1);
    bool bFirst = true;
    for (CCSetIterator it = p->begin(); it != p->end(); ++it) {
        if (!bFirst) {
            m_sResult += "\n";
        }
        bFirst = false;
        m_sResult += m_sIndentStr;
        appendNested(*it);
    }
    setIndentLevel(m_nIndentLevel - 1);

    m_sResult += "\n";
    m_sResult += m_sIndentStr;
    m_sResult += "</set>\n";
}

}  // namespace basalt
