/*
 * Holds the placement values of one child and duplicates them without the caller knowing the
 * concrete class. A clone runs in two virtual steps: one makes an empty object of the same class,
 * the other fills it from the source, base values first. Objects made here are autoreleased, so a
 * caller that keeps one must retain it.
 */
#include "extensions/GUI/LayoutParameter.h"

#include "extensions/GUI/NumberedChoice.h"

namespace basalt {
namespace ui {

Margin::Margin(float l, float t, float r, float b)
{
    setMargin(l, t, r, b);
}

Margin::Margin(const Margin& other)
{
    setMargin(other.left, other.top, other.right, other.bottom);
}

Margin& Margin::operator=(const Margin& other)
{
    setMargin(other.left, other.top, other.right, other.bottom);
    return *this;
}

void Margin::setMargin(float l, float t, float r, float b)
{
    left = l;
    top = t;
    right = r;
    bottom = b;
}

// Exact float comparison with no tolerance: 0.1f + 0.2f may differ from 0.3f, and a NaN side makes
// a margin unequal even to itself.
bool Margin::equals(const Margin& o) const
{
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
}

namespace {
template <class T> T* autoreleased()
{
    T* p = new T();
    p->autorelease();
    return p;
}
}  // namespace

LayoutParameter* LayoutParameter::create()
{
    return autoreleased<LayoutParameter>();
}
LinearLayoutParameter* LinearLayoutParameter::create()
{
    return autoreleased<LinearLayoutParameter>();
}
RelativeLayoutParameter* RelativeLayoutParameter::create()
{
    return autoreleased<RelativeLayoutParameter>();
}

void LinearLayoutParameter::setGravity(LinearGravity gravity)
{
    noticeNumberedChoice("LinearLayoutParameter::setGravity", gravity, LINEAR_GRAVITY_NONE,
                         LINEAR_GRAVITY_CENTER_HORIZONTAL);
    // Stored even when outside 0 to 6, so readers must cope with other values.
    m_eLinearGravity = gravity;
}

void LayoutParameter::setMargin(const Margin& margin)
{
    m_margin = margin;
}

LayoutParameter* LayoutParameter::clone()
{
    LayoutParameter* copy = createCloneInstance();
    copy->copyProperties(this);
    return copy;
}

LayoutParameter* LayoutParameter::createCloneInstance()
{
    return create();
}

void LayoutParameter::copyProperties(LayoutParameter* model)
{
    setMargin(model->m_margin);
}

// Unqualified create() resolves to this class's own; without this override a clone would be a
// plain LayoutParameter and lose its gravity.
LayoutParameter* LinearLayoutParameter::createCloneInstance()
{
    return create();
}

void LinearLayoutParameter::copyProperties(LayoutParameter* model)
{
    LayoutParameter::copyProperties(model);
    // A model of another class passes on only its margin; the gravity here stays as it was.
    if (LinearLayoutParameter* linear = dynamic_cast<LinearLayoutParameter*>(model)) {
        setGravity(linear->getGravity());
    }
}

void RelativeLayoutParameter::setRelativeToWidgetName(const char* name)
{
    // Null becomes empty, since assigning a null pointer to std::string is undefined.
    m_strRelativeWidgetName = name ? name : "";
}

void RelativeLayoutParameter::setRelativeName(const char* name)
{
    m_strRelativeLayoutName = name ? name : "";
}

LayoutParameter* RelativeLayoutParameter::createCloneInstance()
{
    return create();
}

void RelativeLayoutParameter::copyProperties(LayoutParameter* model)
{
    LayoutParameter::copyProperties(model);
    // The put flag is not copied, so a fresh clone starts as not yet placed.
    if (RelativeLayoutParameter* relative = dynamic_cast<RelativeLayoutParameter*>(model)) {
        setAlign(relative->getAlign());
        setRelativeName(relative->getRelativeName());
        setRelativeToWidgetName(relative->getRelativeToWidgetName());
    }
}

}  // namespace ui
}  // namespace basalt
