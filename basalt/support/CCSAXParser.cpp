#include "basalt/support/CCSAXParser.h"

#include <cstdio>
#include <string>
#include <cstring>
#include <utility>
#include <vector>

#include <tinyxml2.h>

#include "basalt/base/CCCommon.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/xml/XmlEntities.h"
#include "basalt/xml/XmlLimits.h"

namespace basalt {

namespace {

// Replays a parsed document as delegator events, its texts and attribute
// values decoded (the document is parsed with entities left alone: one
// decoder for every reader, linear in the text).
class XmlSaxHander : public tinyxml2::XMLVisitor
{
public:
    XmlSaxHander(CCSAXParser* parser)
        : m_pParser(parser)
    {
    }
    ~XmlSaxHander() override {}

    bool VisitEnter(const tinyxml2::XMLDocument&) override { return true; }
    bool VisitExit(const tinyxml2::XMLDocument&) override { return true; }

    bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* firstAttribute) override
    {
        m_atts.clear();
        m_decoded.clear();
        m_decodedAt.clear();
        for (const tinyxml2::XMLAttribute* a = firstAttribute; a; a = a->Next()) {
            m_atts.push_back(a->Name());
            const char* value = a->Value();
            if (std::strchr(value, '&')) {
                // Each decoded value ends with a zero in one buffer; the
                // pointers are taken once it no longer grows. A reference to
                // U+0000 ends the value there, as tinyxml2 read it.
                m_decodedAt.push_back({m_atts.size(), m_decoded.size()});
                ccXmlAppendDecoded(value, m_decoded);
                m_decoded.push_back('\0');
                value = nullptr;
            }
            m_atts.push_back(value);
        }
        for (const std::pair<size_t, size_t>& at : m_decodedAt) m_atts[at.first] = m_decoded.data() + at.second;
        m_atts.push_back(nullptr);
        m_pParser->getDelegator()->startElement(m_pParser, element.Value(), m_atts.data());
        return true;
    }

    bool VisitExit(const tinyxml2::XMLElement& element) override
    {
        m_pParser->getDelegator()->endElement(m_pParser, element.Value());
        return true;
    }

    bool Visit(const tinyxml2::XMLDeclaration&) override { return true; }

    bool Visit(const tinyxml2::XMLText& text) override
    {
        const char* value = text.Value();
        if (text.CData() || !std::strchr(value, '&')) {
            m_pParser->getDelegator()->textHandler(m_pParser, value, static_cast<int>(std::strlen(value)));
            return true;
        }
        // A reference to U+0000 ends the text there, as tinyxml2 read it.
        m_decoded.clear();
        ccXmlAppendDecoded(value, m_decoded);
        m_pParser->getDelegator()->textHandler(m_pParser, m_decoded.c_str(), static_cast<int>(m_decoded.size()));
        return true;
    }

    bool Visit(const tinyxml2::XMLComment&) override { return true; }
    bool Visit(const tinyxml2::XMLUnknown&) override { return true; }

private:
    CCSAXParser* m_pParser;
    std::vector<const char*> m_atts;
    // Decoded values, and where each stands in m_atts and in m_decoded.
    std::string m_decoded;
    std::vector<std::pair<size_t, size_t>> m_decodedAt;
};

}  // namespace

CCSAXParser::CCSAXParser()
    : m_pDelegator(nullptr)
{
    m_szLastError[0] = '\0';
}

CCSAXParser::~CCSAXParser() {}

bool CCSAXParser::init(const char* pszEncoding)
{
    (void)pszEncoding;
    return true;
}

const char* CCSAXParser::getLastError() const
{
    return m_szLastError;
}

bool CCSAXParser::parse(const char* pXMLData, unsigned int len)
{
    m_szLastError[0] = '\0';
    if (!m_pDelegator) {
        CCLog("CCSAXParser::parse refused: no delegator set");
        std::snprintf(m_szLastError, sizeof(m_szLastError), "no delegator");
        return false;
    }
    if (!pXMLData || len == 0) {
        std::snprintf(m_szLastError, sizeof(m_szLastError), "no data");
        return false;
    }

    std::string why;
    if (!ccXmlWithinLimits(pXMLData, len, &why)) {
        std::snprintf(m_szLastError, sizeof(m_szLastError), "%s", why.c_str());
        return false;
    }
    tinyxml2::XMLDocument doc(false, tinyxml2::PRESERVE_WHITESPACE);
    tinyxml2::XMLError err = doc.Parse(pXMLData, len);
    if (err != tinyxml2::XML_SUCCESS) {
        // What was built before the error is not replayed: a half document
        // must not look like a whole one.
        std::snprintf(m_szLastError, sizeof(m_szLastError), "%s at line %d", doc.ErrorName(), doc.ErrorLineNum());
        return false;
    }
    if (!doc.RootElement()) {
        std::snprintf(m_szLastError, sizeof(m_szLastError), "no root element");
        return false;
    }
    if (doc.RootElement()->NextSiblingElement()) {
        std::snprintf(m_szLastError, sizeof(m_szLastError), "more than one root element");
        return false;
    }

    XmlSaxHander handler(this);
    return doc.Accept(&handler);
}

bool CCSAXParser::parse(const char* pszFile)
{
    m_szLastError[0] = '\0';
    if (!pszFile) {
        CCLog("CCSAXParser::parse refused: NULL file name");
        return false;
    }
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    std::string data;
    std::string why;
    if (!files) {
        std::snprintf(m_szLastError, sizeof(m_szLastError), "cannot read the file");
        return false;  // no platform backend: said
    }
    if (!ccReadRegularFile(files->fullPathForFilename(pszFile), kMaxXmlFileBytes, data, &why)) {
        std::snprintf(m_szLastError, sizeof(m_szLastError), "%s", why.c_str());
        return false;
    }
    if (data.empty()) {
        std::snprintf(m_szLastError, sizeof(m_szLastError), "cannot read the file");
        return false;
    }
    return parse(data.data(), static_cast<unsigned int>(data.size()));
}

}  // namespace basalt
