#pragma once
// What one layout file's labels may make of the texts it gives them: the
// characters of every label text (font, character-map and bitmap-font
// labels, buttons' titles, text fields' texts and place holders), summed
// over the file. Each character becomes a glyph sprite, a quad or a
// texture's worth of pixels, and a layout's data area deflates a
// thousand to one: an 8 KB ".csb" once gave one character-map label
// 8,000,000 digits (1.7 GB). A real layout's labels hold some hundreds of
// characters, a page of rules or credits a few thousand.
//
// The layout reader opens a budget on its stack while it reads a file;
// the readers hand every label text through admit() while one is open. A
// text that would take the file past the bound is left empty (the label
// is made without it) and the later texts that fit are still taken; the
// texts refused are told in one line for the file, with their count and
// the bound (the picture budget's line of things skipped). Main thread
// only, as the readers.

#include <string>

namespace basalt {
namespace ui {
class Widget;
}
namespace extension {

class LayoutTextBudget
{
public:
    // Characters (UTF-8 sequences, each counted once) one layout file's
    // label texts may hold together: 64 Ki. A bitmap-font label makes a
    // sprite a character, a character map a quad, so the file's labels at
    // the bound cost tens of megabytes.
    static constexpr unsigned long long kMaxCharacters = 65536;

    LayoutTextBudget();
    ~LayoutTextBudget();

    // The text when it fits the innermost open budget (counted there),
    // else the empty text (the refusal counted for the file's line, the
    // widget naming it). No budget open: the text.
    static const std::string& admit(const std::string& text, ui::Widget* widget);

    // The bound in force for budgets opened from now on; tests lower it.
    static void setBound(unsigned long long characters);
    static void restoreBound();
    static unsigned long long bound();

    // The characters of a UTF-8 text: its bytes that begin a sequence.
    static unsigned long long characters(const std::string& text);

private:
    LayoutTextBudget(const LayoutTextBudget&) = delete;
    LayoutTextBudget& operator=(const LayoutTextBudget&) = delete;

    unsigned long long m_bound;
    unsigned long long m_taken;
    LayoutTextBudget* m_outer;
};

}  // namespace extension
}  // namespace basalt
