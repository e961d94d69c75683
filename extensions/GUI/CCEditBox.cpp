/*
 * Runs a text field whose node, CCEditBox, forwards to an owned CCEditBoxImpl that holds the text,
 * the label and the editing state. Opening attaches to the IME dispatcher, which then delivers
 * typed text and deletions; each accepted change updates the label and then the delegate. An edit
 * ends through didDetachWithIME, whether the box closed the keyboard or another field took it.
 * m_bEditState guards each of these paths, so input or a close outside an edit does nothing.
 */
#include "extensions/GUI/CCEditBox.h"

#include "basalt/director/CCDirector.h"
#include "basalt/base/CCCommon.h"
#include "basalt/view/CCEGLView.h"

namespace basalt {
namespace extension {

namespace {

// Takes three bytes, so the shown string and the real text differ in length: a two-letter password
// is shown as six bytes.
const char* const kBullet = "\xE2\x80\xA2";

void setKeyboardOpen(bool open)
{
    CCEGLViewProtocol* view = CCDirector::sharedDirector()->getOpenGLView();
    if (view) {
        view->setIMEKeyboardState(open);
    }
}

// Bytes in the UTF-8 character starting with lead byte c.
size_t charBytes(unsigned char c)
{
    // A stray continuation byte (0x80 to 0xBF) falls through to 1, so loops stepping by this value
    // always advance.
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
}

}  // namespace

CCEditBoxImpl::CCEditBoxImpl(CCEditBox* pEditBox)
    : m_pEditBox(pEditBox)
    , m_pDelegate(nullptr)
    , m_pLabel(nullptr)
    , m_nMaxLength(-1)
    , m_eInputFlag(kEditBoxInputFlagSensitive)
    , m_bEditState(false)
{
}

CCEditBoxImpl::~CCEditBoxImpl()
{
    // Leaving while editing gives the keyboard back without telling the
    // delegate: the box is already going away.
    if (m_bEditState) {
        // Cleared before detaching, so that didDetachWithIME finds no edit and skips the delegate
        // calls.
        m_bEditState = false;
        CCIMEDelegate::detachWithIME();
        setKeyboardOpen(false);
    }
    if (m_pLabel) {
        m_pLabel->release();
    }
}

bool CCEditBoxImpl::initWithSize(const CCSize& size)
{
    // The font size is two thirds of the box height: a height of 30 gives 20.
    m_pLabel = CCLabelTTF::create("", "DejaVu Sans", size.height * 2 / 3);
    if (!m_pLabel) {
        return false;
    }
    // This reference is separate from the one the box takes by adding the label as a child; the
    // destructor releases it.
    m_pLabel->retain();
    m_pLabel->setAnchorPoint(CCPoint(0, 0.5f));
    // Text sits inside a small inset, as a native field lays it out.
    m_pLabel->setPosition(CCPoint(5, size.height / 2));
    return true;
}

int CCEditBoxImpl::utf16Length(const std::string& s)
{
    int n = 0;
    for (size_t i = 0; i < s.size();) {
        size_t b = charBytes((unsigned char)s[i]);
        // A four-byte character lies outside the basic plane and needs a surrogate pair. "a", "é"
        // and one emoji are 7 bytes but 1 + 1 + 2 = 4 units.
        n += b == 4 ? 2 : 1;
        i += b;
    }
    return n;
}

// Null becomes empty text. The maximum length is not applied here and the delegate is not told;
// both belong to typed input.
void CCEditBoxImpl::setText(const char* pText)
{
    m_sText = pText ? pText : "";
    refreshLabel();
}

void CCEditBoxImpl::setInputFlag(EditBoxInputFlag flag)
{
    m_eInputFlag = flag;
    refreshLabel();
}

const char* CCEditBoxImpl::getShownText() const
{
    return m_sShown.c_str();
}

// Rebuilds only the shown string; m_sText keeps the real text, which is what getText and the
// delegate receive.
void CCEditBoxImpl::refreshLabel()
{
    if (m_eInputFlag == kEditBoxInputFlagPassword) {
        m_sShown.clear();
        for (size_t i = 0; i < m_sText.size(); i += charBytes((unsigned char)m_sText[i])) {
            m_sShown += kBullet;
        }
    } else {
        m_sShown = m_sText;
    }
    if (m_pLabel) {
        m_pLabel->setString(m_sShown.c_str());
    }
}

void CCEditBoxImpl::openKeyboard()
{
    if (m_bEditState) {
        return;
    }
    // Attaching comes first, so a refusal leaves the keyboard and the editing state unchanged.
    if (!CCIMEDelegate::attachWithIME()) {
        CCLog("edit box open refused: another field keeps the keyboard");
        return;
    }
    setKeyboardOpen(true);
    beginEditing();
}

void CCEditBoxImpl::closeKeyboard()
{
    if (!m_bEditState) {
        return;
    }
    // Detaching ends the edit (didDetachWithIME).
    CCIMEDelegate::detachWithIME();
    setKeyboardOpen(false);
}

void CCEditBoxImpl::didDetachWithIME()
{
    // Also reached when another field takes the keyboard: the edit ends
    // here, and the keyboard stays up for that field.
    if (m_bEditState) {
        endEditing();
    }
}

void CCEditBoxImpl::beginEditing()
{
    m_bEditState = true;
    if (m_pDelegate) {
        m_pDelegate->editBoxEditingDidBegin(m_pEditBox);
    }
}

void CCEditBoxImpl::endEditing()
{
    // Cleared before the delegate is called, so a closeKeyboard from within a callback returns at
    // once and does not end the edit twice.
    m_bEditState = false;
    // Re-applied so the label shows the final value.
    setText(std::string(m_sText).c_str());
    if (m_pDelegate) {
        m_pDelegate->editBoxEditingDidEnd(m_pEditBox);
        m_pDelegate->editBoxReturn(m_pEditBox);
    }
    onEndEditing();
}

void CCEditBoxImpl::textChanged()
{
    if (m_pDelegate) {
        m_pDelegate->editBoxTextChanged(m_pEditBox, m_sText);
    }
}

void CCEditBoxImpl::insertText(const char* text, int len)
{
    if (!m_bEditState || !text || len <= 0) {
        return;
    }
    std::string in(text, (size_t)len);
    size_t nl = in.find('\n');
    // Only the part before the first line break is used: "ab\ncd" adds "ab", drops "cd" and
    // closes. Without a break, nl is npos and the whole input is taken.
    std::string typed = in.substr(0, nl);
    // The whole insertion is taken or refused, as a native field does.
    if (!typed.empty() && (m_nMaxLength < 0 || utf16Length(m_sText) + utf16Length(typed) <= m_nMaxLength)) {
        m_sText += typed;
        refreshLabel();
        textChanged();
    }
    if (nl != std::string::npos) {
        // Return ends editing; no line break is kept.
        closeKeyboard();
    }
}

void CCEditBoxImpl::deleteBackward()
{
    if (!m_bEditState || m_sText.empty()) {
        return;
    }
    size_t n = m_sText.size();
    size_t cut = 1;
    // Steps back over UTF-8 continuation bytes to the lead byte, so a whole character goes. For
    // "aé" (3 bytes) cut ends at 2 and the "a" stays.
    while (cut < n && ((unsigned char)m_sText[n - cut] & 0xC0) == 0x80) {
        ++cut;
    }
    m_sText.erase(n - cut);
    refreshLabel();
    textChanged();
}

CCEditBox::CCEditBox()
    : m_pImpl(nullptr)
{
}

CCEditBox::~CCEditBox()
{
    delete m_pImpl;
}

// The returned box is autoreleased, so a caller that keeps it must retain it or add it to a
// parent.
CCEditBox* CCEditBox::create(const CCSize& size)
{
    CCEditBox* box = new CCEditBox();
    if (box->initWithSize(size)) {
        box->autorelease();
        return box;
    }
    delete box;
    return nullptr;
}

bool CCEditBox::initWithSize(const CCSize& size)
{
    if (!CCNode::init()) {
        return false;
    }
    // The forwarding methods use this pointer unchecked, so they need initWithSize to have run. If
    // the next step fails, the box's destructor still frees it.
    m_pImpl = new CCEditBoxImpl(this);
    if (!m_pImpl->initWithSize(size)) {
        return false;
    }
    setContentSize(size);
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    addChild(m_pImpl->getLabel());
    return true;
}

void CCEditBox::setDelegate(CCEditBoxDelegate* pDelegate)
{
    m_pImpl->setDelegate(pDelegate);
}
CCEditBoxDelegate* CCEditBox::getDelegate() const
{
    return m_pImpl->getDelegate();
}
void CCEditBox::setText(const char* pText)
{
    m_pImpl->setText(pText);
}
const char* CCEditBox::getText() const
{
    return m_pImpl->getText();
}
void CCEditBox::setMaxLength(int maxLength)
{
    m_pImpl->setMaxLength(maxLength);
}
int CCEditBox::getMaxLength() const
{
    return m_pImpl->getMaxLength();
}
void CCEditBox::setInputFlag(EditBoxInputFlag flag)
{
    m_pImpl->setInputFlag(flag);
}
void CCEditBox::openKeyboard()
{
    m_pImpl->openKeyboard();
}
void CCEditBox::closeKeyboard()
{
    m_pImpl->closeKeyboard();
}
bool CCEditBox::isEditing() const
{
    return m_pImpl->isEditState();
}

// Unlike destruction, this path goes through closeKeyboard, so the delegate still gets its end and
// return calls, before the base class handles the exit.
void CCEditBox::onExit()
{
    // A box leaving the scene stops editing.
    m_pImpl->closeKeyboard();
    CCNode::onExit();
}

}  // namespace extension
}  // namespace basalt
