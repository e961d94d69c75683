#pragma once
// The container widget: a widget whose node content size is its widget
// size, with an optional background (colour or gradient layer, plain or
// nine-slice image), optional clipping of all it draws to its rectangle
// (stencil or scissor, nestable), and a layout type that places its widget
// children (absolute, linear vertical, linear horizontal, relative).

#include <string>
#include <utility>
#include <vector>

#include "extensions/GUI/Widget.h"

namespace basalt {

class CCDrawNode;
class CCLayerColor;
class CCLayerGradient;

namespace ui {

// A layout's background colour: 0 none, 1 solid, 2 gradient.
enum {
    LAYOUT_COLOR_NONE,
    LAYOUT_COLOR_SOLID,
    LAYOUT_COLOR_GRADIENT
};
typedef int LayoutBackGroundColorType;

// How a layout places its widget children: 0 where they are, 1 in a
// column, 2 in a row, 3 against the layout or a named sibling.
enum {
    LAYOUT_ABSOLUTE,
    LAYOUT_LINEAR_VERTICAL,
    LAYOUT_LINEAR_HORIZONTAL,
    LAYOUT_RELATIVE
};
typedef int LayoutType;

// How a clipping layout cuts what it draws: 0 by the stencil buffer, 1 by
// the scissor box.
enum {
    LAYOUT_CLIPPING_STENCIL,
    LAYOUT_CLIPPING_SCISSOR
};
typedef int LayoutClippingType;

class Layout : public Widget
{
public:
    Layout();
    ~Layout() override;
    static Layout* create();
    static CCObject* createInstance();
    bool init() override;

    void onEnter() override;
    void onExit() override;

    using Widget::addChild;
    void addChild(CCNode* child, int zOrder, int tag) override;
    void removeChild(CCNode* child) override;
    void removeChild(CCNode* child, bool cleanup) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void sortAllChildren() override;
    void visit() override;
    bool hitTest(const CCPoint& worldPoint) override;
    const char* getDescription() const override { return "Layout"; }

    virtual void setClippingEnabled(bool enabled);
    bool isClippingEnabled() const { return m_bClippingEnabled; }
    // A type other than the four is kept as given: the layout then places
    // none of its children.
    virtual void setLayoutType(LayoutType type);
    virtual LayoutType getLayoutType() const { return m_eLayoutType; }
    // Places the widget children by the layout type when they moved,
    // arrived or left since the last placement.
    virtual void doLayout();
    // A relative layout's children that cannot be placed, being in or
    // behind a ring of children placed against each other (they stay where
    // they are), told once until there are none: to the picture budget of
    // the file being read (one line a kind for the file), else in a line.
    // 0 for a layout of another type.
    int tellUnplaceableChildren();

    // A type other than the two is kept as given: clipping on, the layout
    // then draws nothing.
    void setClippingType(LayoutClippingType type);
    LayoutClippingType getClippingType() const { return m_eClippingType; }
    // The clipping box in world points, cut to the clipping layouts above.
    const CCRect& getClippingRect();

    // Background colour. A type other than the three is kept as given and,
    // like none, shows no colour.
    void setBackGroundColorType(LayoutBackGroundColorType type);
    LayoutBackGroundColorType getBackGroundColorType() const { return m_colorType; }
    void setBackGroundColor(const ccColor3B& color);
    void setBackGroundColor(const ccColor3B& start, const ccColor3B& end);
    const ccColor3B& getBackGroundColor() const { return m_cColor; }
    void setBackGroundColorOpacity(GLubyte opacity);
    GLubyte getBackGroundColorOpacity() const { return m_cOpacity; }
    void setBackGroundColorVector(const CCPoint& vector);
    CCLayerColor* getBackGroundColorLayer() const { return m_pColorRender; }
    CCLayerGradient* getBackGroundGradientLayer() const { return m_pGradientRender; }

    // Background image.
    void setBackGroundImage(const char* fileName, TextureResType texType = UI_TEX_TYPE_LOCAL);
    void setBackGroundImageCapInsets(const CCRect& capInsets);
    void setBackGroundImageScale9Enabled(bool enabled);
    bool isBackGroundImageScale9Enabled() const { return m_bBackGroundScale9Enabled; }
    void removeBackGroundImage();
    const CCSize& getBackGroundImageTextureSize() const { return m_backGroundImageTextureSize; }
    CCNode* getBackGroundImage() const { return m_pBackGroundImage; }
    void setBackGroundImageColor(const ccColor3B& color);
    void setBackGroundImageOpacity(GLubyte opacity);

    CCDrawNode* getClippingStencil() const { return m_pClippingStencil; }

protected:
    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;

    void supplyLayoutParameterToChild(Widget* child);
    void setStencilClippingSize(const CCSize& size);
    void stencilClippingVisit();
    void scissorClippingVisit();
    void addBackGroundImage();
    void updateBackGroundImageRGBA();
    void placeLinearVertical();
    void placeLinearHorizontal();
    void placeRelative();
    // The relative children that can be placed, each after the one it is
    // placed against (first) with that sibling (second, or null); returns
    // how many cannot be.
    int relativePlacingOrder(std::vector<std::pair<Widget*, Widget*>>* order);
    void tellUnplaceable(int unplaceable);

    bool m_bClippingEnabled;
    bool m_bBackGroundScale9Enabled;
    CCNode* m_pBackGroundImage;
    std::string m_strBackGroundImageFileName;
    CCRect m_backGroundImageCapInsets;
    LayoutBackGroundColorType m_colorType;
    TextureResType m_eBGImageTexType;
    CCLayerColor* m_pColorRender;
    CCLayerGradient* m_pGradientRender;
    ccColor3B m_cColor;
    ccColor3B m_gStartColor;
    ccColor3B m_gEndColor;
    CCPoint m_AlongVector;
    GLubyte m_cOpacity;
    CCSize m_backGroundImageTextureSize;
    LayoutType m_eLayoutType;
    LayoutClippingType m_eClippingType;
    CCDrawNode* m_pClippingStencil;
    bool m_bHandleScissor;
    CCRect m_clippingRect;
    Layout* m_pClippingParent;
    bool m_bDoLayoutDirty;
    bool m_bUnplaceableTold;
    bool m_bClippingRectDirty;
    CCAffineTransform m_clippingWorldTransform;  // what m_clippingRect was computed for
    CCRect m_clippingParentRect;
    ccColor3B m_backGroundImageColor;
    GLubyte m_backGroundImageOpacity;
};

}  // namespace ui
}  // namespace basalt
