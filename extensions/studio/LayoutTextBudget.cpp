#include "extensions/studio/LayoutTextBudget.h"

#include "basalt/base/CCCommon.h"
#include "basalt/textures/CCPictureBudget.h"
#include "extensions/GUI/Widget.h"

namespace basalt {
namespace extension {

namespace {

LayoutTextBudget* g_innermost = nullptr;
unsigned long long g_bound = LayoutTextBudget::kMaxCharacters;

}  // namespace

LayoutTextBudget::LayoutTextBudget()
    : m_bound(g_bound)
    , m_taken(0)
    , m_outer(g_innermost)
{
    g_innermost = this;
}

LayoutTextBudget::~LayoutTextBudget()
{
    g_innermost = m_outer;
}

unsigned long long LayoutTextBudget::characters(const std::string& text)
{
    unsigned long long count = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) ++count;
    }
    return count;
}

const std::string& LayoutTextBudget::admit(const std::string& text, ui::Widget* widget)
{
    static const std::string kEmpty;
    LayoutTextBudget* budget = g_innermost;
    if (!budget || text.empty()) return text;
    const unsigned long long count = characters(text);
    if (count <= budget->m_bound - budget->m_taken) {
        budget->m_taken += count;
        return text;
    }
    const std::string what = "label texts left empty: they would take the file's labels past the " +
                             std::to_string(budget->m_bound) + " characters one layout's labels may hold";
    const std::string name = widget ? std::string("\"") + widget->getName() + "\"" : std::string("a label");
    if (!CCPictureBudget::skipped(what, name)) CCLog("layout label %s left empty: %s", name.c_str(), what.c_str());
    return kEmpty;
}

void LayoutTextBudget::setBound(unsigned long long characters)
{
    g_bound = characters;
}

void LayoutTextBudget::restoreBound()
{
    g_bound = kMaxCharacters;
}

unsigned long long LayoutTextBudget::bound()
{
    return g_bound;
}

}  // namespace extension
}  // namespace basalt
