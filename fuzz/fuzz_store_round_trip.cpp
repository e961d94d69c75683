// The preferences store's round trip: any bytes its reader reads as a
// property list (binary or XML), kept by the store and written by its
// writer, read back at the next launch as exactly the values it kept, bit
// for bit (dates and data included), and nothing refused or set aside then.

#include <plist/plist.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "basalt/platform/files/linux/CCPropertyListLinux.h"
#include "basalt/platform/preferences/linux/CCPreferencesStoreLinux.h"

using namespace basalt;

namespace {

bool ownKey(const char* key)
{
    return std::strcmp(key, "score") == 0 || std::strcmp(key, "level") == 0;
}

// A bound small enough that a file of a few kilobytes passes it.
const size_t kSmallBound = 4096;

// A key no seed holds, set and taken out again so that the store writes.
const char kProbe[] = "\x01round trip";

bool sameValues(plist_t a, plist_t b);

// A dictionary's keys and values in order.
void entries(plist_t dict, std::vector<std::string>& keys, std::vector<plist_t>& values)
{
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(dict, &it);
    while (it) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(dict, it, &key, &value);
        if (!value) {
            std::free(key);
            break;
        }
        keys.emplace_back(key ? key : "");
        values.push_back(value);
        std::free(key);
    }
    std::free(it);
}

// The same values: kinds, order, every byte of strings, keys and data, the
// library's comparison of scalars (their bits and width).
bool sameValues(plist_t a, plist_t b)
{
    const plist_type type = plist_get_node_type(a);
    if (type != plist_get_node_type(b)) {
        return false;
    }
    if (type == PLIST_STRING || type == PLIST_DATA) {
        uint64_t aLength = 0;
        uint64_t bLength = 0;
        const char* aBytes = type == PLIST_STRING ? plist_get_string_ptr(a, &aLength) : plist_get_data_ptr(a, &aLength);
        const char* bBytes = type == PLIST_STRING ? plist_get_string_ptr(b, &bLength) : plist_get_data_ptr(b, &bLength);
        return aLength == bLength && (aLength == 0 || std::memcmp(aBytes, bBytes, aLength) == 0);
    }
    if (type == PLIST_ARRAY) {
        const uint32_t count = plist_array_get_size(a);
        if (count != plist_array_get_size(b)) {
            return false;
        }
        for (uint32_t n = 0; n < count; ++n) {
            if (!sameValues(plist_array_get_item(a, n), plist_array_get_item(b, n))) {
                return false;
            }
        }
        return true;
    }
    if (type == PLIST_DICT) {
        std::vector<std::string> aKeys, bKeys;
        std::vector<plist_t> aValues, bValues;
        entries(a, aKeys, aValues);
        entries(b, bKeys, bValues);
        if (aKeys != bKeys) {
            return false;
        }
        for (size_t n = 0; n < aValues.size(); ++n) {
            if (!sameValues(aValues[n], bValues[n])) {
                return false;
            }
        }
        return true;
    }
    return plist_compare_node_value(a, b) != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte: the bytes as they stand, the bytes as a binary file
    // (the magic put in front when missing), or a store of a small bound
    // keeping the app's own keys (the filter's path past it).
    const int choice = fuzz::takeChoice(data, size, 3);
    if (choice < 0) {
        return -1;
    }
    std::vector<uint8_t> bytes(data, data + size);
    if (choice == 1 && (size < 8 || std::memcmp(data, "bplist00", 8) != 0)) {
        bytes.insert(bytes.begin(), {'b', 'p', 'l', 'i', 's', 't', '0', '0'});
    }
    const std::string path = fuzz::writeScratchFile("preferences.plist", bytes.data(), bytes.size());
    if (path.empty()) {
        return 0;
    }
    const size_t bound = choice == 2 ? kSmallBound : kMaxPreferencesFileBytes;
    const CCOwnKeyTest own = choice == 2 ? ownKey : nullptr;
    plist_t kept = nullptr;
    {
        CCPreferencesStoreLinux store(path, bound, own);
        // Written out by a setting and its removal; a store too full for
        // the setting writes nothing and is not compared.
        if (store.setBool(kProbe, true) && store.removeKey(kProbe)) {
            kept = plist_copy(store.values());
        }
    }
    if (kept) {
        const size_t copies = CCPreferencesStoreLinux::asideCopies(path).size();
        CCPreferencesStoreLinux again(path, bound, own);
        if (!sameValues(kept, again.values())) {
            __builtin_trap();  // what the store kept did not read back
        }
        if (CCPreferencesStoreLinux::asideCopies(path).size() != copies) {
            __builtin_trap();  // the next launch refused or set aside what it wrote
        }
        plist_free(kept);
    }
    fuzz::removeScratchFiles("preferences.plist");
    return 0;
}
