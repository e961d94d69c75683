/*
 * Boxes a std::string as a reference-counted object, with comparison, reading as a number or flag,
 * formatting, and loading from memory or a file. The static creators all end in create, which
 * autoreleases, so a caller that keeps the result must retain it. A file's bytes go through
 * createWithData, which cuts them at the first zero byte. Both variadic formatters hand their
 * arguments to initWithFormatAndValist.
 */
#include "basalt/base/CCString.h"

#include "basalt/base/CCBaseHooks.h"
#include "basalt/base/CCDataVisitor.h"
#include "basalt/base/ccTextNumbers.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace basalt {

const char* basaltVersion()
{
    return "basalt 2.2.6";
}

CCString::CCString() {}

CCString::CCString(const char* str)
    : m_sString(str ? str : "")
{
}

CCString::CCString(const std::string& str)
    : m_sString(str)
{
}

CCString::CCString(std::string&& str)
    : m_sString(std::move(str))
{
}

CCString::CCString(const CCString& str)
    : CCObject()
    , m_sString(str.m_sString)
{
}

CCString::~CCString()
{
    m_sString.clear();
}

CCString& CCString::operator=(const CCString& other)
{
    m_sString = other.m_sString;
    return *this;
}

const char* CCString::getCString() const
{
    return m_sString.c_str();
}

unsigned int CCString::length() const
{
    return static_cast<unsigned int>(m_sString.length());
}

int CCString::compare(const char* pStr) const
{
    // strcmp stops at the first zero byte, so texts differing only after one compare as 0 here,
    // while isEqual tells them apart.
    return strcmp(getCString(), pStr ? pStr : "");
}

int CCString::intValue() const
{
    return ccIntFromText(m_sString.c_str());
}

float CCString::floatValue() const
{
    if (m_sString.empty()) {
        return 0.0f;
    }
    return static_cast<float>(atof(m_sString.c_str()));
}

double CCString::doubleValue() const
{
    if (m_sString.empty()) {
        return 0.0;
    }
    return atof(m_sString.c_str());
}

bool CCString::boolValue() const
{
    if (m_sString.empty()) {
        return false;
    }
    // The match is exact, so "False", "0.0" and " 0" all count as true.
    return m_sString != "0" && m_sString != "false";
}

bool CCString::initWithFormatAndValist(const char* format, va_list ap)
{
    // Cleared before anything can fail, so a false return leaves the text empty. The arguments
    // must therefore not point into this string's own text.
    m_sString.clear();
    if (!format) {
        return false;
    }
    char* pBuf = new (std::nothrow) char[kMaxStringLen];
    if (pBuf == nullptr) {
        return false;
    }
    va_list copy;
    // Formatting consumes the copy, leaving the caller's ap where it was; the caller still has to
    // end it.
    va_copy(copy, ap);
    int n = vsnprintf(pBuf, kMaxStringLen, format, copy);
    va_end(copy);
    // Only a negative result is a failure; n at or above kMaxStringLen means the output was cut,
    // and still returns true.
    bool bRet = n >= 0;
    if (bRet) {
        m_sString = pBuf;
    }
    delete[] pBuf;
    return bRet;
}

bool CCString::initWithFormat(const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    bool bRet = initWithFormatAndValist(format, ap);
    va_end(ap);
    return bRet;
}

CCObject* CCString::copyWithZone(CCZone* pZone)
{
    CC_UNUSED_PARAM(pZone);
    return new CCString(m_sString.c_str());
}

bool CCString::isEqual(const CCObject* pObject)
{
    const CCString* pStr = dynamic_cast<const CCString*>(pObject);
    return pStr != nullptr && m_sString == pStr->m_sString;
}

void CCString::acceptVisitor(CCDataVisitor& visitor)
{
    visitor.visit(this);
}

CCString* CCString::create(const std::string& str)
{
    CCString* pRet = new CCString(str);
    pRet->autorelease();
    return pRet;
}

CCString* CCString::createWithFormat(const char* format, ...)
{
    CCString* pRet = CCString::create("");
    va_list ap;
    va_start(ap, format);
    // The result is ignored, so a failed format yields an empty string, not NULL.
    pRet->initWithFormatAndValist(format, ap);
    va_end(ap);
    return pRet;
}

CCString* CCString::createWithData(const unsigned char* pData, unsigned long nLen)
{
    if (pData == nullptr) {
        return nullptr;
    }
    const char* p = reinterpret_cast<const char*>(pData);
    // The text stops at the first zero byte, wherever the data ends.
    return CCString::create(std::string(p, strnlen(p, nLen)));
}

CCString* CCString::createWithContentsOfFile(const char* pszFileName)
{
    if (!ccBaseHooks().readFile) {
        ccMissingBackend("the file utilities");
        return nullptr;
    }
    unsigned long size = 0;
    unsigned char* pData = ccBaseHooks().readFile(pszFileName, &size);
    if (pData == nullptr) {
        return nullptr;
    }
    CCString* pRet = CCString::createWithData(pData, size);
    // The hook's buffer belongs to this function and must come from new[]. The string holds its
    // own copy by now.
    delete[] pData;
    return pRet;
}

}  // namespace basalt
