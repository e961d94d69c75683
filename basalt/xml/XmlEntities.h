#pragma once
// The one decoder of entities for every reader over tinyxml2. Each reader
// parses with tinyxml2's entity processing off and decodes the texts and
// attribute values it reads here. tinyxml2 decodes a value as it is read,
// and for each "&#" looks for the reference's ';' up to the end of the
// value: a value of "&#" alone costs it the square of its length (a map
// property of 1 MB of it took 4.3 s, of 8 MB 249 s). Here the ';' after a
// place is looked for once for every reference before it, and the digits
// before a ';' are read once, so a value costs its length whatever it
// holds.
//
// A value decodes as tinyxml2 decodes it: the five named entities
// (&quot; &amp; &apos; &lt; &gt;) and character references, each read by
// tinyxml2's own XMLUtil::GetCharacterRef: a reference runs from "&#" to
// the first ';' after it, and its number is the run of digits just before
// that ';' back to a '#' ("&#x": hexadecimal digits back to an 'x'), so
// "&#a&#65;" reads "A"; a reference past U+1FFFFF reads as nothing; a "&#"
// that ends the value loses its '&'. Anything else is text, an '&' too. In
// one case tinyxml2 gives no text of the value: an '&' that starts no
// reference, after a reference or a two-byte line end ("\r\n" or "\n\r",
// which it reads as "\n") earlier in the value, comes out of tinyxml2 as
// whatever byte of the raw value stood where it writes ("&lt;&x" reads
// "<lx", "a\r\nb&x" reads "a\nbbx"): it decodes and reads line ends in
// place, and writes behind where it reads once either has shortened the
// value. Here it reads '&'.

#include <cstddef>
#include <string>

namespace tinyxml2 {
class XMLElement;
}

namespace basalt {

// Appends the value decoded to `out`. False when a character reference
// decodes to U+0000 (&#0;, &#x0;, &#x100000000; ...): `out` then ends with
// what came before it, where tinyxml2's own decoding cut the value.
bool ccXmlAppendDecoded(const char* value, size_t length, std::string& out);
bool ccXmlAppendDecoded(const char* value, std::string& out);

// Decodes in place every attribute value of the element and of every
// element below it (a value holding no '&' is left as it is), so that
// Attribute() and the numeric queries (QueryIntAttribute...) read decoded
// text from a document parsed with entity processing off. A value holding
// a reference to U+0000 is cut there, as tinyxml2 cut it.
void ccXmlDecodeAttributes(tinyxml2::XMLElement* element);

}  // namespace basalt
