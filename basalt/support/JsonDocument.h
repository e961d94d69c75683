#pragma once
// JSON from outside (files, replies) parsed into a rapidjson document without
// recursion and within a depth limit: the parser keeps its own stack on the
// heap, and the limit keeps every reader that walks the tree by recursion far
// from the end of the thread's stack.

#include <rapidjson/document.h>

#include <cstddef>
#include <string>

namespace basalt {

// Deepest nesting of arrays and objects a document may have: far beyond any
// real file or reply, far below what a recursive walk of the tree can take.
constexpr int kMaxJsonDepth = 256;

// What may follow the value: nothing but white space, or anything (the
// parse stops at the end of the first value).
enum class JsonTrailing {
    Refuse,
    Ignore
};

// Parses length bytes of UTF-8 into doc. False when the text is not JSON or
// nests deeper than kMaxJsonDepth, with the reason (and the byte it was
// found at) in *why when given; doc is then left null.
bool ccParseJson(rapidjson::Document& doc, const char* text, size_t length, std::string* why = nullptr,
                 JsonTrailing trailing = JsonTrailing::Refuse);

}  // namespace basalt
