#pragma once
// A single-line edit box whose field is the platform's own text input: on
// this system an SDL text-input session reached through the IME dispatcher,
// with the text drawn by a label over the GL view. The box reports begin,
// change, end and return of editing to its delegate.

#include <string>

#include "basalt/nodes/CCNode.h"
#include "basalt/labels/CCLabelTTF.h"
#include "basalt/text_input/CCIMEDelegate.h"

namespace basalt {
namespace extension {

class CCEditBox;

class CCEditBoxDelegate
{
public:
    virtual ~CCEditBoxDelegate() {}
    virtual void editBoxEditingDidBegin(CCEditBox* editBox) { (void)editBox; }
    virtual void editBoxEditingDidEnd(CCEditBox* editBox) { (void)editBox; }
    virtual void editBoxTextChanged(CCEditBox* editBox, const std::string& text)
    {
        (void)editBox;
        (void)text;
    }
    virtual void editBoxReturn(CCEditBox* editBox) { (void)editBox; }
};

enum EditBoxInputFlag {
    kEditBoxInputFlagPassword = 0,  // shown as one bullet per character
    kEditBoxInputFlagSensitive,
    kEditBoxInputFlagInitialCapsWord,
    kEditBoxInputFlagInitialCapsSentence,
    kEditBoxInputFlagInitialCapsAllCharacters,
};

// The native side: owns the text-input session and the label that shows the
// text. Not retained by anyone but its edit box; does not retain the box.
class CCEditBoxImpl : public CCIMEDelegate
{
public:
    explicit CCEditBoxImpl(CCEditBox* pEditBox);
    ~CCEditBoxImpl() override;

    bool initWithSize(const CCSize& size);

    CCEditBoxDelegate* getDelegate() const { return m_pDelegate; }
    void setDelegate(CCEditBoxDelegate* pDelegate) { m_pDelegate = pDelegate; }
    CCEditBox* getCCEditBox() const { return m_pEditBox; }
    // Negative: no limit. Counted in UTF-16 units.
    int getMaxLength() const { return m_nMaxLength; }
    void setMaxLength(int maxLength) { m_nMaxLength = maxLength; }
    const char* getText() const { return m_sText.c_str(); }
    void setText(const char* pText);
    void setInputFlag(EditBoxInputFlag flag);
    EditBoxInputFlag getInputFlag() const { return m_eInputFlag; }
    // What the label shows: the text, or bullets for a password.
    const char* getShownText() const;
    CCLabelTTF* getLabel() const { return m_pLabel; }

    bool isEditState() const { return m_bEditState; }
    void openKeyboard();
    void closeKeyboard();
    void onEndEditing() {}

    // From the IME dispatcher.
    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    void didDetachWithIME() override;
    void insertText(const char* text, int len) override;
    void deleteBackward() override;
    const char* getContentText() override { return m_sText.c_str(); }

    // UTF-16 units in a UTF-8 string.
    static int utf16Length(const std::string& s);

private:
    void beginEditing();
    void endEditing();
    void textChanged();
    void refreshLabel();

    CCEditBox* m_pEditBox;
    CCEditBoxDelegate* m_pDelegate;
    CCLabelTTF* m_pLabel;
    std::string m_sText;
    std::string m_sShown;
    int m_nMaxLength;
    EditBoxInputFlag m_eInputFlag;
    bool m_bEditState;
};

class CCEditBox : public CCNode
{
public:
    CCEditBox();
    ~CCEditBox() override;
    static CCEditBox* create(const CCSize& size);
    bool initWithSize(const CCSize& size);

    void setDelegate(CCEditBoxDelegate* pDelegate);
    CCEditBoxDelegate* getDelegate() const;
    void setText(const char* pText);
    const char* getText() const;
    void setMaxLength(int maxLength);
    int getMaxLength() const;
    void setInputFlag(EditBoxInputFlag flag);
    // No script engine runs here: always 0.
    int getScriptEditBoxHandler() const { return 0; }

    void openKeyboard();
    void closeKeyboard();
    bool isEditing() const;
    CCEditBoxImpl* getImpl() const { return m_pImpl; }

    void onExit() override;

private:
    CCEditBoxImpl* m_pImpl;
};

}  // namespace extension
}  // namespace basalt
