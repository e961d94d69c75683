#pragma once
// Menu items: nodes a menu activates when a touch ends on them, calling a
// member function of a listener with the item as sender. A label item
// zooms its label while pressed; an image item shows its normal, pressed
// or disabled image.

#include "basalt/base/CCSelectors.h"
#include "basalt/base/ccTypes.h"
#include "basalt/nodes/CCNode.h"

namespace basalt {

// Tag of the zoom a label item runs while pressed.
static const int kZoomActionTag = (int)0xc0c05002;
// Child tags of an image item's images.
enum {
    kNormalTag = 0x1,
    kSelectedTag = 0x2,
    kDisableTag = 0x3,
};

class CCMenuItem : public CCNodeRGBA
{
public:
    CCMenuItem();
    ~CCMenuItem() override;

    bool initWithTarget(CCObject* rec, SEL_MenuHandler selector);

    // The item's rectangle in its parent's space.
    CCRect rect();

    // Calls the listener when the item is enabled.
    virtual void activate();
    // The pressed look on and off.
    virtual void selected();
    virtual void unselected();

    virtual void registerScriptTapHandler(int nHandler);
    virtual void unregisterScriptTapHandler(void);
    int getScriptTapHandler() { return m_nScriptTapHandler; }

    virtual bool isEnabled();
    virtual void setEnabled(bool value);
    virtual bool isSelected();

protected:
    bool m_bSelected;
    bool m_bEnabled;
    CCObject* m_pListener;
    SEL_MenuHandler m_pfnSelector;
    int m_nScriptTapHandler;
};

// An item showing any node with colour (usually a label); it grows to 1.2
// times its scale while pressed and is tinted grey while disabled.
class CCMenuItemLabel : public CCMenuItem
{
public:
    CCMenuItemLabel();
    ~CCMenuItemLabel() override;

    static CCMenuItemLabel* create(CCNode* label, CCObject* target, SEL_MenuHandler selector);
    bool initWithLabel(CCNode* label, CCObject* target, SEL_MenuHandler selector);

    void activate() override;
    void selected() override;
    void unselected() override;
    // Tints the label with the disabled colour, and back.
    void setEnabled(bool enabled) override;

    virtual const ccColor3B& getDisabledColor();
    virtual void setDisabledColor(const ccColor3B& color);
    virtual CCNode* getLabel();
    virtual void setLabel(CCNode* label);

protected:
    // Scales the item to the given scale as its zoom.
    void zoomTo(float scale);

    ccColor3B m_tDisabledColor;
    CCNode* m_pLabel;
    ccColor3B m_tColorBackup;
    float m_fOriginalScale;
};

// An item of up to three image nodes: normal, pressed and disabled.
class CCMenuItemSprite : public CCMenuItem
{
public:
    CCMenuItemSprite();

    // Null when the item cannot be initialised.
    static CCMenuItemSprite* create(CCNode* normalSprite, CCNode* selectedSprite, CCNode* disabledSprite,
                                    CCObject* target, SEL_MenuHandler selector);
    bool initWithNormalSprite(CCNode* normalSprite, CCNode* selectedSprite, CCNode* disabledSprite, CCObject* target,
                              SEL_MenuHandler selector);

    void selected() override;
    void unselected() override;
    void setEnabled(bool bEnabled) override;

    virtual CCNode* getNormalImage();
    virtual void setNormalImage(CCNode* pImage);
    virtual CCNode* getSelectedImage();
    virtual void setSelectedImage(CCNode* pImage);
    virtual CCNode* getDisabledImage();
    virtual void setDisabledImage(CCNode* pImage);

protected:
    virtual void updateImagesVisibility();
    // Swaps the image held in one role (a child with the role's tag).
    void replaceImage(CCNode** slot, CCNode* pImage, int tag);
    // The selected or disabled image: replaced, without touching the size.
    void setSecondaryImage(CCNode** slot, CCNode* pImage, int tag);

    CCNode* m_pNormalImage;
    CCNode* m_pSelectedImage;
    CCNode* m_pDisabledImage;
};

// An image item whose images are sprites made from image files.
class CCMenuItemImage : public CCMenuItemSprite
{
public:
    CCMenuItemImage() {}
    ~CCMenuItemImage() override {}

    // The disabled image may be null; null when the item cannot be made.
    static CCMenuItemImage* create(const char* normalImage, const char* selectedImage, CCObject* target,
                                   SEL_MenuHandler selector);
    static CCMenuItemImage* create(const char* normalImage, const char* selectedImage, const char* disabledImage,
                                   CCObject* target, SEL_MenuHandler selector);

    bool init() override;
    bool initWithNormalImage(const char* normalImage, const char* selectedImage, const char* disabledImage,
                             CCObject* target, SEL_MenuHandler selector);
};

}  // namespace basalt
