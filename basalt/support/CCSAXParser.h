#pragma once
// A push-style view of an XML document: start of an element with its
// attributes, text, end of an element, in document order. The whole document
// is parsed first; a document that is not well-formed produces no events and
// the parse reports failure.

namespace basalt {

class CCSAXDelegator
{
public:
    virtual ~CCSAXDelegator() {}
    // atts holds name, value, name, value, ... ended by a NULL entry (only
    // the NULL entry for an element without attributes). ctx is the parser.
    // Every string is valid only during the call.
    virtual void startElement(void* ctx, const char* name, const char** atts) = 0;
    virtual void endElement(void* ctx, const char* name) = 0;
    // text is terminated; len is its byte length.
    virtual void textHandler(void* ctx, const char* text, int len) = 0;
};

class CCSAXParser
{
public:
    CCSAXParser();
    ~CCSAXParser();

    // Any encoding name is accepted; documents are read as UTF-8.
    bool init(const char* pszEncoding);

    // The parse fails (without events) when none is set.
    void setDelegator(CCSAXDelegator* pDelegator) { m_pDelegator = pDelegator; }
    CCSAXDelegator* getDelegator() const { return m_pDelegator; }

    // Reads the file (name resolved through the file utilities) and parses
    // it. False when it cannot be read, is empty, holds more than
    // kMaxXmlFileBytes (refused unread) or is not well-formed; getLastError()
    // then tells why, for the caller to report.
    bool parse(const char* pszFile);
    // Parses exactly len bytes. False when they are not well-formed XML;
    // getLastError() then tells why.
    bool parse(const char* pXMLData, unsigned int len);

    // Why the last parse failed (empty after a success).
    const char* getLastError() const;

private:
    CCSAXDelegator* m_pDelegator;
    char m_szLastError[256];
};

}  // namespace basalt
