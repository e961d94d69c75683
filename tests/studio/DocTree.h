/*
 * Builds trees of Doc values and encodes them through toJson or CsbWriter::write. The helpers num,
 * str, boolean, obj and arr fill in a node, and add() or an item list nests it. The writer walks
 * the tree once, collecting fixed-size node records and a pool of texts, then joins them behind an
 * 88-byte header, with the data stored plain or zlib-compressed. Attribute descriptors have to be
 * put in attribs before write() is called. The static set and get functions work on finished
 * bytes, so a test can damage a chosen field.
 */
#pragma once
// A small document tree for the tests, written out as JSON text or as a
// ".csb" container, so that one description yields both encodings.

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace basalt {
namespace test {

struct Doc
{
    enum Kind {
        Null,
        Bool,
        Number,
        String,
        Object,
        Array
    };
    Kind kind = Null;
    // Left out of the JSON for the root and for array elements; the ".csb" writer stores it for
    // every node except attribute nodes, which are named by their descriptor.
    std::string key;
    std::string text;  // numbers as written, strings as they are, booleans "1"/"0"
    std::vector<Doc> items;
    // >= 0: written as an attribute node of descriptor 0 (the writer's
    // attribs list gives its type letter and name).
    int attribute = -1;

    // Returns the stored copy, so a nested tree can be built through the result. The reference
    // holds only until the next add() on the same parent, which may move the items.
    Doc& add(Doc d)
    {
        items.push_back(std::move(d));
        return items.back();
    }
};

// The text is kept unchecked, so a Number can carry a text such as "null", which toJson then
// writes without quotes.
inline Doc num(const std::string& key, const std::string& text)
{
    Doc d;
    d.kind = Doc::Number;
    d.key = key;
    d.text = text;
    return d;
}
inline Doc num(const std::string& key, double v)
{
    char buf[64];
    // Nine significant digits are enough to bring any float back unchanged, while 3 still prints
    // as "3" and 1.5 as "1.5".
    snprintf(buf, sizeof buf, "%.9g", v);
    return num(key, std::string(buf));
}
inline Doc str(const std::string& key, const std::string& text)
{
    Doc d;
    d.kind = Doc::String;
    d.key = key;
    d.text = text;
    return d;
}
inline Doc boolean(const std::string& key, bool v)
{
    Doc d;
    d.kind = Doc::Bool;
    d.key = key;
    d.text = v ? "1" : "0";
    return d;
}
inline Doc obj(const std::string& key, std::vector<Doc> items = {})
{
    Doc d;
    d.kind = Doc::Object;
    d.key = key;
    d.items = std::move(items);
    return d;
}
inline Doc arr(const std::string& key, std::vector<Doc> items = {})
{
    Doc d;
    d.kind = Doc::Array;
    d.key = key;
    d.items = std::move(items);
    return d;
}

// Escapes the quote and the backslash only, so the texts given must hold no control characters.
inline std::string jsonEscape(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// inObject says whether the parent is an object, which alone decides if the key is written:
// obj("", {str("k", "v"), num("n", 3)}) gives {"k":"v","n":3}.
inline std::string toJson(const Doc& d, bool inObject = false)
{
    std::string out = inObject ? jsonEscape(d.key) + ":" : "";
    switch (d.kind) {
    case Doc::Null: return out + "null";
    case Doc::Bool: return out + (d.text == "1" ? "true" : "false");
    case Doc::Number: return out + d.text;
    case Doc::String: return out + jsonEscape(d.text);
    case Doc::Object:
    case Doc::Array: {
        bool isObject = d.kind == Doc::Object;
        out += isObject ? "{" : "[";
        for (size_t i = 0; i < d.items.size(); ++i) {
            if (i) out += ",";
            out += toJson(d.items[i], isObject);
        }
        return out + (isObject ? "}" : "]");
    }
    }
    return out;
}

// The ".csb" writer. Objects are object nodes of descriptor 0 named by their
// key, arrays are array nodes, scalars plain value nodes; children are laid
// out breadth first so that each child array is contiguous. Attributes
// (object index and attribute index both set) come from `attribute`.
class CsbWriter
{
public:
    // One record, written later field by field as 16 bytes. For objects and arrays, count is the
    // number of children and child their byte offset in the node area; for plain scalars, count is
    // the type number and child the text offset of the key.
    struct Node
    {
        int16_t obj;
        int16_t attr;
        uint8_t count;
        uint32_t value;
        uint32_t child;
    };

    std::vector<unsigned char> write(const Doc& root, bool compress = false)
    {
        // The texts and nodes of an earlier call are dropped, while attribs is kept, so one writer
        // can produce several files.
        strings.clear();
        nodes.clear();
        const uint32_t descName = intern("");
        // Breadth first: node i's children get consecutive slots.
        std::deque<std::pair<const Doc*, size_t>> queue;
        // Slots are queued as indices because nodes grows during the walk; the Doc pointers stay
        // good because the tree is not changed.
        nodes.push_back(Node());
        queue.push_back({&root, 0});
        while (!queue.empty()) {
            const Doc* d = queue.front().first;
            size_t slot = queue.front().second;
            queue.pop_front();
            Node n{};
            n.value = 0;
            switch (d->kind) {
            case Doc::Object:
                n.obj = 0;
                n.attr = -1;
                n.value = intern(d->key);
                break;
            case Doc::Array:
                n.obj = -1;
                n.attr = -1;
                n.value = intern(d->key);
                break;
            default:
                // The pair (-1, 0) sets a scalar apart from an array (-1, -1) and an object (0,
                // -1).
                n.obj = -1;
                n.attr = 0;
                // A boolean gets 2 whether true or false; its text "1" or "0" carries the value.
                n.count = (uint8_t)(d->kind == Doc::Null     ? 0
                                    : d->kind == Doc::Bool   ? 2
                                    : d->kind == Doc::Number ? 6
                                                             : 5);
                n.value = intern(d->kind == Doc::Null ? "null" : d->text);
                n.child = intern(d->key);
                // Type and name come from the descriptor here, so the fields that would hold them
                // are zeroed.
                if (d->attribute >= 0) {
                    n.obj = 0;
                    n.attr = (int16_t)d->attribute;
                    n.count = 0;
                    n.child = 0;
                }
                break;
            }
            if (d->kind == Doc::Object || d->kind == Doc::Array) {
                // One byte holds the count, so a node can have at most 255 children.
                n.count = (uint8_t)d->items.size();
                // Taken before the resize, so it points at the first new slot. A root with 7
                // members gets offset 16 and slots 1 to 7; if the last member is a list of two,
                // that gets offset 128 and slots 8 and 9.
                n.child = (uint32_t)(nodes.size() * 16);
                size_t first = nodes.size();
                nodes.resize(nodes.size() + d->items.size());
                for (size_t i = 0; i < d->items.size(); ++i) queue.push_back({&d->items[i], first + i});
            }
            // Stored only now: a reference into nodes taken earlier would not survive the resize
            // above.
            nodes[slot] = n;
        }
        // Data area: one object descriptor, the attribute area, the nodes,
        // the strings.
        std::vector<unsigned char> data;
        put32(data, 0);
        put32(data, descName);
        put32(data, 0);
        const uint32_t attribOffset = (uint32_t)data.size();
        for (auto& a : attribs) {
            data.push_back((unsigned char)a.first);
            data.push_back(0);
            data.push_back(0);
            data.push_back(0);
            // Adds to the text pool, so this loop has to run before the pool is copied into the
            // data.
            put32(data, intern(a.second));
        }
        // 12 bytes of object descriptor plus 8 for each attribute: 12 with none, 20 with one.
        const uint32_t nodeOffset = (uint32_t)data.size();
        for (const Node& n : nodes) {
            put16(data, (uint16_t)n.obj);
            put16(data, (uint16_t)n.attr);
            data.push_back(n.count);
            data.push_back(0);
            data.push_back(0);
            data.push_back(0);
            put32(data, n.value);
            put32(data, n.child);
        }
        const uint32_t stringOffset = (uint32_t)data.size();
        data.insert(data.end(), strings.begin(), strings.end());

        std::vector<unsigned char> file(88, 0);
        std::memcpy(file.data(), "test", 4);
        uint32_t compressedSize = 0;
        std::vector<unsigned char> body = data;
        if (compress) {
            // compressBound gives the worst case; the zlib call then sets len to the real size, to
            // which body is trimmed. The leading :: is needed because the parameter compress hides
            // the function.
            uLongf len = compressBound((uLong)data.size());
            body.assign(len, 0);
            ::compress(body.data(), &len, data.data(), (uLong)data.size());
            body.resize(len);
            compressedSize = (uint32_t)len;
        }
        // The size before compression in both forms; the compressed size stays 0 for a stored
        // file.
        set32(file, 64, (uint32_t)data.size());
        set32(file, 68, compressedSize);
        // The three area offsets count from the start of the data, which is byte 88 of a stored
        // file.
        set32(file, 76, attribOffset);
        set32(file, 80, nodeOffset);
        set32(file, 84, stringOffset);
        file.insert(file.end(), body.begin(), body.end());
        return file;
    }

    // Attribute descriptors of descriptor 0: (type letter, name).
    std::vector<std::pair<char, std::string>> attribs;
    std::vector<Node> nodes;

    // Overwrites four bytes in place, lowest byte first on any host, so at + 4 must not pass the
    // end.
    static void set32(std::vector<unsigned char>& b, size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i) b[at + (size_t)i] = (unsigned char)(v >> (8 * i));
    }
    static void set16(std::vector<unsigned char>& b, size_t at, uint16_t v)
    {
        b[at] = (unsigned char)v;
        b[at + 1] = (unsigned char)(v >> 8);
    }
    static uint32_t get32(const std::vector<unsigned char>& b, size_t at)
    {
        uint32_t v = 0;
        // Widened before the shift, since a byte of 0x80 or more shifted by 24 would not fit a
        // signed int.
        for (int i = 0; i < 4; ++i) v |= (uint32_t)b[at + (size_t)i] << (8 * i);
        return v;
    }

private:
    // Returns the offset of the text in the pool. Equal texts are not shared: each call appends a
    // new zero-terminated copy, so in an empty pool "ab" lands at 0 and the next text at 3.
    uint32_t intern(const std::string& s)
    {
        uint32_t at = (uint32_t)strings.size();
        strings.insert(strings.end(), s.begin(), s.end());
        strings.push_back(0);
        return at;
    }
    static void put32(std::vector<unsigned char>& b, uint32_t v)
    {
        for (int i = 0; i < 4; ++i) b.push_back((unsigned char)(v >> (8 * i)));
    }
    static void put16(std::vector<unsigned char>& b, uint16_t v)
    {
        b.push_back((unsigned char)v);
        b.push_back((unsigned char)(v >> 8));
    }

    std::vector<unsigned char> strings;
};

}  // namespace test
}  // namespace basalt
