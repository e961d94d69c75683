#pragma once
// What a container needs to place one child: the margin kept around it and,
// for linear and relative containers, the placement rule. A widget holds at
// most one parameter per layout type.

#include <string>

#include "basalt/base/CCObject.h"

namespace basalt {
namespace ui {

class Margin
{
public:
    Margin() = default;
    Margin(float l, float t, float r, float b);
    Margin(const Margin& other);
    Margin& operator=(const Margin& other);
    void setMargin(float l, float t, float r, float b);
    bool equals(const Margin& other) const;

    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
};

typedef enum {
    LAYOUT_PARAMETER_NONE,
    LAYOUT_PARAMETER_LINEAR,
    LAYOUT_PARAMETER_RELATIVE
} LayoutParameterType;

// Where a linear layout puts a child across its line: 0 none, 1 left,
// 2 top, 3 right, 4 bottom, 5 centred vertically, 6 centred horizontally.
enum {
    LINEAR_GRAVITY_NONE,
    LINEAR_GRAVITY_LEFT,
    LINEAR_GRAVITY_TOP,
    LINEAR_GRAVITY_RIGHT,
    LINEAR_GRAVITY_BOTTOM,
    LINEAR_GRAVITY_CENTER_VERTICAL,
    LINEAR_GRAVITY_CENTER_HORIZONTAL
};
typedef int LinearGravity;

// Values 0 to 21; values beyond are kept as they are given.
typedef int RelativeAlign;

class LayoutParameter : public CCObject
{
public:
    LayoutParameter() = default;
    ~LayoutParameter() override = default;
    static LayoutParameter* create();

    void setMargin(const Margin& margin);
    const Margin& getMargin() const { return m_margin; }
    LayoutParameterType getLayoutType() const { return m_eLayoutParameterType; }

    // A new autoreleased parameter of the same class and values.
    LayoutParameter* clone();
    virtual LayoutParameter* createCloneInstance();
    virtual void copyProperties(LayoutParameter* model);

protected:
    Margin m_margin;
    LayoutParameterType m_eLayoutParameterType = LAYOUT_PARAMETER_NONE;
};

class LinearLayoutParameter : public LayoutParameter
{
public:
    LinearLayoutParameter() { m_eLayoutParameterType = LAYOUT_PARAMETER_LINEAR; }
    static LinearLayoutParameter* create();

    void setGravity(LinearGravity gravity);
    LinearGravity getGravity() const { return m_eLinearGravity; }

    LayoutParameter* createCloneInstance() override;
    void copyProperties(LayoutParameter* model) override;

protected:
    LinearGravity m_eLinearGravity = LINEAR_GRAVITY_NONE;
};

class RelativeLayoutParameter : public LayoutParameter
{
public:
    RelativeLayoutParameter() { m_eLayoutParameterType = LAYOUT_PARAMETER_RELATIVE; }
    static RelativeLayoutParameter* create();

    void setAlign(RelativeAlign align) { m_eRelativeAlign = align; }
    RelativeAlign getAlign() const { return m_eRelativeAlign; }
    void setRelativeToWidgetName(const char* name);
    const char* getRelativeToWidgetName() const { return m_strRelativeWidgetName.c_str(); }
    void setRelativeName(const char* name);
    const char* getRelativeName() const { return m_strRelativeLayoutName.c_str(); }
    // Set by the relative placement pass once the widget is placed.
    void setPut(bool put) { m_bPut = put; }
    bool isPut() const { return m_bPut; }

    LayoutParameter* createCloneInstance() override;
    void copyProperties(LayoutParameter* model) override;

protected:
    RelativeAlign m_eRelativeAlign = 0;
    std::string m_strRelativeWidgetName;
    std::string m_strRelativeLayoutName;
    bool m_bPut = false;
};

}  // namespace ui
}  // namespace basalt
