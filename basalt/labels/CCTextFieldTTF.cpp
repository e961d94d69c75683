/*
 * Keeps the typed text in a string of its own and hands the base label a display version of it:
 * the text itself, bullets, or the placeholder while the text is empty. Keyboard input arrives in
 * insertText and deleteBackward, which ask the delegate first and then change the text, mainly
 * through setString, where the stored text, the shown text and the character count are brought in
 * line. Attaching and detaching also switch the stage's keyboard.
 */
#include "basalt/labels/CCTextFieldTTF.h"

#include <cstring>

#include "basalt/stage/CCStage.h"

namespace basalt {

namespace {

// Characters of UTF-8 text: every byte that does not continue a character.
int utf8CharCount(const std::string& text)
{
    // Continuation bytes have the top bits 10, so masking with 0xC0 gives 0x80 for them. The four
    // bytes 61 E2 82 AC count as 2 characters.
    int n = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) ++n;
    }
    return n;
}

const char kBulletUTF8[] = "\xe2\x80\xa2";

}  // namespace

CCTextFieldTTF::CCTextFieldTTF()
    : m_pDelegate(nullptr)
    , m_nCharCount(0)
    , m_pInputText(new std::string())
    , m_pPlaceHolder(new std::string())
    , m_ColorSpaceHolder(ccc3(127, 127, 127))
    , m_bSecureTextEntry(false)
{
}

CCTextFieldTTF::~CCTextFieldTTF()
{
    delete m_pInputText;
    delete m_pPlaceHolder;
}

bool CCTextFieldTTF::attachWithIME()
{
    bool ret = CCIMEDelegate::attachWithIME();
    // The keyboard follows only a successful attach; a refused one leaves it as it was.
    if (ret) {
        CCStage::current()->setKeyboardOpen(true);
    }
    return ret;
}

bool CCTextFieldTTF::detachWithIME()
{
    bool ret = CCIMEDelegate::detachWithIME();
    if (ret) {
        CCStage::current()->setKeyboardOpen(false);
    }
    return ret;
}

bool CCTextFieldTTF::canAttachWithIME()
{
    // The delegate answers true to refuse, hence the negation.
    return m_pDelegate ? !m_pDelegate->onTextFieldAttachWithIME(this) : true;
}

bool CCTextFieldTTF::canDetachWithIME()
{
    return m_pDelegate ? !m_pDelegate->onTextFieldDetachWithIME(this) : true;
}

void CCTextFieldTTF::insertText(const char* text, int len)
{
    if (!text || len <= 0) {
        return;
    }
    std::string insert(text, (size_t)len);
    size_t newline = insert.find('\n');
    if (newline != std::string::npos) {
        insert.resize(newline);
        // The length must follow the cut: "ab\ncd" inserts "ab" with length 2, and a lone newline
        // gives 0 and skips the insertion.
        len = (int)newline;
    }

    if (len > 0) {
        if (m_pDelegate && m_pDelegate->onTextFieldInsertText(this, insert.c_str(), len)) {
            // A refused text returns before the newline step, so the editing goes on.
            return;
        }
        std::string sText(*m_pInputText);
        sText.append(insert);
        setString(sText.c_str());
    }

    if (newline == std::string::npos) {
        return;
    }
    // The return key ends the editing.
    if (m_pDelegate && m_pDelegate->onTextFieldInsertText(this, "\n", 1)) {
        return;
    }
    detachWithIME();
}

void CCTextFieldTTF::deleteBackward()
{
    size_t nStrLen = m_pInputText->length();
    if (!nStrLen) {
        return;
    }
    // The last character: its lead byte and every continuation byte after it.
    size_t nDeleteLen = 1;
    // For the bytes 61 E2 82 AC this steps over AC and 82 and stops at E2, giving 3. The length
    // test keeps the index inside the text.
    while (nDeleteLen < nStrLen && ((unsigned char)(*m_pInputText)[nStrLen - nDeleteLen] & 0xC0) == 0x80) {
        ++nDeleteLen;
    }

    if (m_pDelegate &&
        m_pDelegate->onTextFieldDeleteBackward(this, m_pInputText->c_str() + nStrLen - nDeleteLen, (int)nDeleteLen)) {
        return;
    }

    if (nStrLen <= nDeleteLen) {
        m_pInputText->clear();
        m_nCharCount = 0;
        CCLabelTTF::setString(m_pPlaceHolder->c_str());
        return;
    }
    std::string sText(m_pInputText->c_str(), nStrLen - nDeleteLen);
    setString(sText.c_str());
}

const char* CCTextFieldTTF::getContentText()
{
    return m_pInputText->c_str();
}

void CCTextFieldTTF::draw()
{
    if (m_pDelegate && m_pDelegate->onDraw(this)) {
        return;
    }
    if (!m_pInputText->empty()) {
        CCLabelTTF::draw();
        return;
    }
    // The placeholder shows in its own colour.
    ccColor3B color = getColor();
    setColor(m_ColorSpaceHolder);
    CCLabelTTF::draw();
    setColor(color);
}

void CCTextFieldTTF::setString(const char* text)
{
    *m_pInputText = text ? text : "";

    std::string displayText;
    if (m_bSecureTextEntry) {
        // A bullet takes three bytes in UTF-8.
        displayText.reserve(m_pInputText->size() * 3);
        for (size_t i = 0; i < m_pInputText->size(); ++i) {
            displayText.append(kBulletUTF8);
        }
    } else {
        displayText = *m_pInputText;
    }

    if (m_pInputText->empty()) {
        // The qualified call reaches the label; an unqualified one would recurse into this
        // override.
        CCLabelTTF::setString(m_pPlaceHolder->c_str());
    } else {
        CCLabelTTF::setString(displayText.c_str());
    }
    m_nCharCount = utf8CharCount(*m_pInputText);
}

const char* CCTextFieldTTF::getString()
{
    return m_pInputText->c_str();
}

void CCTextFieldTTF::setPlaceHolder(const char* text)
{
    *m_pPlaceHolder = text ? text : "";
    if (m_pInputText->empty()) {
        CCLabelTTF::setString(m_pPlaceHolder->c_str());
    }
}

void CCTextFieldTTF::setSecureTextEntry(bool value)
{
    if (m_bSecureTextEntry != value) {
        m_bSecureTextEntry = value;
        // A copy, since setString assigns to the very string this text comes from.
        std::string text(*m_pInputText);
        setString(text.c_str());
    }
}

}  // namespace basalt
