#pragma once
// What one layout file's labels may make of the texts it gives them: the
// characters of every label text (font, character-map and bitmap-font
// labels, buttons' titles, text fields' texts and place holders), summed
// over the file, each text counted as its kind of label draws it (made()).
// Each character becomes a glyph sprite, a quad or a texture's worth of
// pixels, and a layout's data area deflates a thousand to one: an 8 KB
// ".csb" once gave one character-map label 8,000,000 digits (1.7 GB), and
// 8,000,000 continuation bytes, which begin no UTF-8 character but are a
// quad each in a character map, as much. A real layout's labels hold some
// hundreds of characters, a page of rules or credits a few thousand.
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
    // Characters one layout file's label texts may hold together, as
    // made() counts them: 64 Ki. A bitmap-font label makes a sprite a
    // character, a character map a quad, so the file's labels at the bound
    // cost tens of megabytes.
    static constexpr unsigned long long kMaxCharacters = 65536;

    // What a kind of label draws a text as.
    enum class Drawn {
        // A character map: a quad for every byte, whatever the byte.
        ByteQuads,
        // A font label (labels, buttons' titles, text fields' texts, place
        // holders and password masks): the text decoded as UTF-8, a glyph
        // for every character and one (the replacement character) for
        // every byte that begins no valid sequence.
        DecodedGlyphs,
        // A bitmap-font label: the text converted to UTF-16, a sprite for
        // every unit (two for a character past U+FFFF); a text that is not
        // UTF-8 is shown empty, but only after its conversion has taken a
        // unit for every byte, so such bytes count one each as well.
        Utf16Units,
    };

    LayoutTextBudget();
    ~LayoutTextBudget();

    // The text when it fits the innermost open budget (counted there),
    // else the empty text (the refusal counted for the file's line, the
    // widget naming it). No budget open: the text.
    static const std::string& admit(const std::string& text, Drawn drawn, ui::Widget* widget);

    // The bound in force for budgets opened from now on; tests lower it.
    static void setBound(unsigned long long characters);
    static void restoreBound();
    static unsigned long long bound();

    // The characters a label of the kind makes of the text: every byte of
    // it counts, a zero too, as the reader sets the text whole.
    static unsigned long long made(const std::string& text, Drawn drawn);

private:
    LayoutTextBudget(const LayoutTextBudget&) = delete;
    LayoutTextBudget& operator=(const LayoutTextBudget&) = delete;

    unsigned long long m_bound;
    unsigned long long m_taken;
    LayoutTextBudget* m_outer;
};

}  // namespace extension
}  // namespace basalt
