/*
 * Counts what a layout's label texts would draw and swaps a text that passes the bound for an
 * empty one. Open budgets form a chain through g_innermost, each holding the one it replaced, so
 * they must close in the reverse order of opening. admit() charges the innermost alone, and a
 * budget copies the bound when it opens, so a later setBound() leaves it unchanged.
 */
#include "extensions/studio/LayoutTextBudget.h"

#include "basalt/base/CCCommon.h"
#include "basalt/base/ConvertUTF.h"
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

unsigned long long LayoutTextBudget::made(const std::string& text, Drawn drawn)
{
    if (drawn == Drawn::ByteQuads) return text.size();
    // The labels' own decoder, so that the count is what they draw.
    unsigned long long count = 0;
    const UTF8* p = reinterpret_cast<const UTF8*>(text.data());
    const UTF8* end = p + text.size();
    while (p < end) {
        UTF32 code = 0;
        if (decodeUTF8Sequence(&p, end, &code) != conversionOK) {
            ++p;
            ++count;
        } else {
            // A character past U+FFFF, four bytes in UTF-8, counts 4 as byte quads, 1 as decoded
            // glyphs and 2 as UTF-16 units.
            count += drawn == Drawn::Utf16Units && code > 0xFFFF ? 2 : 1;
        }
    }
    return count;
}

// The result refers to the caller's own string or to a static one, so the argument must outlive
// its use.
const std::string& LayoutTextBudget::admit(const std::string& text, Drawn drawn, ui::Widget* widget)
{
    static const std::string kEmpty;
    LayoutTextBudget* budget = g_innermost;
    if (!budget || text.empty()) return text;
    const unsigned long long count = made(text, drawn);
    // m_taken never passes m_bound, so the subtraction cannot wrap. With a bound of 10 and 8
    // taken, a text of 3 is refused and a later one of 2 still fits.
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
