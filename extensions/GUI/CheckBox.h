#pragma once
// A two-state widget: a box with a check mark drawn over it when selected,
// with images for the pressed box and for the disabled box and mark. A tap
// that ends inside toggles the state and reports it.

#include <string>

#include "extensions/GUI/Widget.h"

namespace basalt {

class CCSprite;

namespace ui {

typedef enum {
    CHECKBOX_STATE_EVENT_SELECTED,
    CHECKBOX_STATE_EVENT_UNSELECTED
} CheckBoxEventType;

typedef void (CCObject::*SEL_SelectedStateEvent)(CCObject*, CheckBoxEventType);
#define checkboxselectedeventselector(_SELECTOR) static_cast<::basalt::ui::SEL_SelectedStateEvent>(&_SELECTOR)

class CheckBox : public Widget
{
public:
    CheckBox();
    ~CheckBox() override;
    static CheckBox* create();
    static CCObject* createInstance();
    bool init() override;

    void loadTextures(const char* backGround, const char* backGroundSelected, const char* cross,
                      const char* backGroundDisabled, const char* frontCrossDisabled,
                      TextureResType texType = UI_TEX_TYPE_LOCAL);
    void loadTextureBackGround(const char* file, TextureResType texType = UI_TEX_TYPE_LOCAL);
    void loadTextureBackGroundSelected(const char* file, TextureResType texType = UI_TEX_TYPE_LOCAL);
    void loadTextureFrontCross(const char* file, TextureResType texType = UI_TEX_TYPE_LOCAL);
    void loadTextureBackGroundDisabled(const char* file, TextureResType texType = UI_TEX_TYPE_LOCAL);
    void loadTextureFrontCrossDisabled(const char* file, TextureResType texType = UI_TEX_TYPE_LOCAL);

    void setSelectedState(bool selected);
    bool getSelectedState() const { return m_bIsSelected; }
    // The target is not retained.
    void addEventListenerCheckBox(CCObject* target, SEL_SelectedStateEvent selector);

    void setAnchorPoint(const CCPoint& pt) override;
    const CCSize& getContentSize() const override;
    void onTouchEnded(CCTouch* touch, CCEvent* event) override;
    CCNode* getVirtualRenderer() override;
    const char* getDescription() const override { return "CheckBox"; }

    // The five renderers in drawing order: box, pressed box, mark,
    // disabled box, disabled mark.
    enum Part {
        kBox,
        kBoxPressed,
        kCross,
        kBoxDisabled,
        kCrossDisabled,
        kPartCount
    };
    CCSprite* renderer(Part part) const { return m_parts[part].renderer; }

protected:
    void onSizeChanged() override;
    void initRenderer() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void updateTextureColor() override;
    void updateTextureOpacity() override;
    void updateTextureRGBA() override;
    void updateFlippedX() override;
    void updateFlippedY() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    void loadPart(Part part, const char* file, TextureResType texType);
    void fitPart(Part part);
    void fire(CheckBoxEventType type);

    struct PartImage
    {
        CCSprite* renderer = nullptr;
        TextureResType texType = UI_TEX_TYPE_LOCAL;
        std::string fileName;
    };
    PartImage m_parts[kPartCount];
    bool m_bIsSelected;
    CCObject* m_pCheckBoxEventListener;
    SEL_SelectedStateEvent m_pfnCheckBoxEventSelector;
};

}  // namespace ui
}  // namespace basalt
