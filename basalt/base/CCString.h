#pragma once
// A text boxed as an engine object, so that it can live in arrays and
// dictionaries (property lists, configuration values, reader data).

#include "basalt/base/CCObject.h"

#include <cstdarg>
#include <string>

namespace basalt {

// Largest formatted text, terminator included; longer output is cut.
#define kMaxStringLen (1024 * 100)

class CCString : public CCObject
{
public:
    CCString();
    // NULL gives the empty text.
    CCString(const char* str);
    CCString(const std::string& str);
    // Takes the text over: readers that build a string for each value (a
    // property list's thousands of them) need not copy it a second time.
    CCString(std::string&& str);
    // A new object (count 1) with the same text; the reference count and id
    // are never copied.
    CCString(const CCString& str);
    ~CCString() override;

    // Replaces the text only.
    CCString& operator=(const CCString& other);

    const char* getCString() const;
    // Length of the text in bytes.
    unsigned int length() const;

    // strcmp of the texts: negative, zero or positive. NULL compares as "".
    int compare(const char* pStr) const;

    // Decimal prefix of the text (leading blanks and a sign allowed), 0 when
    // there is none; values beyond the int range are clamped to it.
    int intValue() const;
    float floatValue() const;
    double doubleValue() const;
    // False for "", "0" and "false" (exactly); true for any other text.
    bool boolValue() const;

    // Replaces the text with the formatted output, cut to kMaxStringLen - 1
    // bytes. Leaves the text empty when the work buffer cannot be had.
    bool initWithFormatAndValist(const char* format, va_list ap) __attribute__((format(printf, 2, 0)));
    bool initWithFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // A new string (count 1) with the same text, up to its first zero byte.
    CCObject* copyWithZone(CCZone* pZone) override;
    // True for a CCString with byte-for-byte the same text.
    bool isEqual(const CCObject* pObject) override;
    void acceptVisitor(CCDataVisitor& visitor) override;

    // All autoreleased.
    static CCString* create(const std::string& str);
    static CCString* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // The text is the data up to its first zero byte; NULL for NULL data.
    static CCString* createWithData(const unsigned char* pData, unsigned long nLen);
    // The whole file as text; NULL when it cannot be read.
    static CCString* createWithContentsOfFile(const char* pszFileName);

public:
    std::string m_sString;
};

// The engine's version text.
const char* basaltVersion();

}  // namespace basalt
