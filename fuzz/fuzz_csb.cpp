// Arbitrary bytes as a ".csb" container: binding must refuse a damaged file
// or give a tree whose every node, descriptor and text can be read without
// leaving the buffer. The walk reads each node the way the readers do. The
// same file cut to the extent its header declares gives the same answer and
// the same tree, and cut a byte shorter than that it is refused with a
// reason (each copy exactly as long as its bytes).
//
// Seeds: small containers written by the tests' writer (stored and
// compressed), the armature files in corpus/armature_fuzzer.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "extensions/studio/CsbLoader.h"

using basalt::extension::CsbLoader;
using basalt::extension::CsbNode;

namespace {

uint32_t readU32(const uint8_t* p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

// Every node's name, value and type, in the order a reader walks them.
std::string walk(CsbLoader& loader)
{
    std::string seen;
    std::vector<CsbNode*> pending(1, loader.GetRootCsbNode());
    while (!pending.empty()) {
        CsbNode* node = pending.back();
        pending.pop_back();
        seen += node->GetName(&loader);
        seen += '\0';
        seen += node->GetValue(&loader);
        seen += '\0';
        seen += (char)('0' + node->GetType(&loader));
        CsbNode* children = node->GetChildArray(&loader);
        for (int i = 0; i < node->GetChildNum(); ++i) pending.push_back(children + i);
    }
    return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The loader reads in place and may rewrite texts: give it its own copy,
    // exactly as long as the input so that reads past the end are caught.
    std::vector<char> bytes(data, data + size);
    CsbLoader loader;
    const bool bound = loader.ReadCsbBinBuff(bytes.empty() ? nullptr : bytes.data(), bytes.size());
    const std::string tree = bound ? walk(loader) : std::string();
    if (size < (size_t)basalt::extension::kCsbHeaderSize) return 0;
    const uint64_t dataSize = readU32(data + 64);
    const uint64_t compressed = readU32(data + 68);
    const uint64_t extent = basalt::extension::kCsbHeaderSize + (compressed ? compressed : dataSize);
    if (extent > size) return 0;  // the header declares more than there is: not a whole file
    std::vector<char> exact(data, data + extent);
    CsbLoader cut;
    const bool cutBound = cut.ReadCsbBinBuff(exact.data(), exact.size());
    if (cutBound != bound) __builtin_trap();
    if (cutBound && walk(cut) != tree) __builtin_trap();
    // A file shorter than its header says.
    std::vector<char> shorter(data, data + extent - 1);
    CsbLoader lacking;
    if (lacking.ReadCsbBinBuff(shorter.data(), shorter.size())) __builtin_trap();
    if (!lacking.GetError()) __builtin_trap();
    return 0;
}
