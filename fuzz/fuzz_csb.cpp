// Arbitrary bytes as a ".csb" container: binding must refuse a damaged file
// or give a tree whose every node, descriptor and text can be read without
// leaving the buffer. The walk reads each node the way the readers do.
//
// Seeds: small containers written by the tests' writer (stored and
// compressed), the armature files in corpus/armature_fuzzer.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "extensions/studio/CsbLoader.h"

using basalt::extension::CsbLoader;
using basalt::extension::CsbNode;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The loader reads in place and may rewrite texts: give it its own copy,
    // exactly as long as the input so that reads past the end are caught.
    std::vector<char> bytes(data, data + size);
    CsbLoader loader;
    if (!loader.ReadCsbBinBuff(bytes.empty() ? nullptr : bytes.data(), bytes.size())) return 0;
    size_t total = 0;
    std::vector<CsbNode*> pending(1, loader.GetRootCsbNode());
    while (!pending.empty()) {
        CsbNode* node = pending.back();
        pending.pop_back();
        total += std::strlen(node->GetName(&loader));
        total += std::strlen(node->GetValue(&loader));
        total += (size_t)node->GetType(&loader);
        CsbNode* children = node->GetChildArray(&loader);
        for (int i = 0; i < node->GetChildNum(); ++i) pending.push_back(children + i);
    }
    return total == (size_t)-1;
}
