/*
 * Parses JSON bytes into a rapidjson document under a nesting limit, with a readable reason on
 * failure. ccParseJson() passes a generator to Populate(); the generator runs a Reader whose
 * events go through DepthLimitedHandler into the document's own event methods. A handler method
 * that returns false stops the parse, which is how the limit takes effect.
 */
#include "basalt/support/JsonDocument.h"

#include <rapidjson/error/en.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace basalt {

namespace {

// Passes the parser's events on to the document, refusing an array or an
// object that opens deeper than the limit.
class DepthLimitedHandler
{
public:
    explicit DepthLimitedHandler(rapidjson::Document& doc)
        : m_doc(doc)
    {
    }

    bool tooDeep() const { return m_bTooDeep; }

    bool Null() { return m_doc.Null(); }
    bool Bool(bool b) { return m_doc.Bool(b); }
    bool Int(int i) { return m_doc.Int(i); }
    bool Uint(unsigned u) { return m_doc.Uint(u); }
    bool Int64(int64_t i) { return m_doc.Int64(i); }
    bool Uint64(uint64_t u) { return m_doc.Uint64(u); }
    bool Double(double d) { return m_doc.Double(d); }
    bool RawNumber(const char* str, rapidjson::SizeType length, bool copy)
    {
        return m_doc.RawNumber(str, length, copy);
    }
    bool String(const char* str, rapidjson::SizeType length, bool copy) { return m_doc.String(str, length, copy); }
    bool Key(const char* str, rapidjson::SizeType length, bool copy) { return m_doc.Key(str, length, copy); }
    // open() runs first, so the document never receives the start of a container that is refused.
    bool StartObject() { return open() && m_doc.StartObject(); }
    bool EndObject(rapidjson::SizeType members)
    {
        // Closing gives the level back, so the count is of containers open now, not of all seen:
        // [[],[]] peaks at 2.
        --m_nDepth;
        return m_doc.EndObject(members);
    }
    bool StartArray() { return open() && m_doc.StartArray(); }
    bool EndArray(rapidjson::SizeType elements)
    {
        --m_nDepth;
        return m_doc.EndArray(elements);
    }

private:
    bool open()
    {
        // A depth equal to the limit still passes; the first level beyond it sets the flag, which
        // is never cleared.
        if (++m_nDepth > kMaxJsonDepth) m_bTooDeep = true;
        return !m_bTooDeep;
    }

    rapidjson::Document& m_doc;
    int m_nDepth = 0;
    bool m_bTooDeep = false;
};

}  // namespace

bool ccParseJson(rapidjson::Document& doc, const char* text, size_t length, std::string* why, JsonTrailing trailing)
{
    // Done before any check, so a caller's old content is gone even when the text is null.
    doc.SetNull();
    if (!text) {
        if (why) *why = "no text";
        return false;
    }
    rapidjson::ParseResult result;
    bool tooDeep = false;
    // Populate() reports no parse error itself, so the result and the depth flag leave through the
    // captured variables.
    auto generate = [&](rapidjson::Document& target) {
        DepthLimitedHandler handler(target);
        // Bounded by length, so the text needs no terminator. The encoded stream around it skips a
        // leading UTF-8 byte order mark.
        rapidjson::MemoryStream bytes(text, length);
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(bytes);
        rapidjson::Reader reader;
        if (trailing == JsonTrailing::Ignore) {
            // The iterative parser keeps its state off the call stack, so nesting does not
            // recurse. Stopping when done accepts {"a":1} xyz, which the other branch rejects.
            result = reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseStopWhenDoneFlag>(stream, handler);
        } else {
            result = reader.Parse<rapidjson::kParseIterativeFlag>(stream, handler);
        }
        tooDeep = handler.tooDeep();
        return !result.IsError();
    };
    doc.Populate(generate);
    if (!result.IsError()) return true;
    doc.SetNull();
    // A depth refusal reaches the reader only as a generic termination, so the flag picks the more
    // useful message.
    if (why) {
        *why = tooDeep ? "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"
                       : std::string(rapidjson::GetParseError_En(result.Code()));
        *why += " at byte " + std::to_string(result.Offset());
    }
    return false;
}

}  // namespace basalt
