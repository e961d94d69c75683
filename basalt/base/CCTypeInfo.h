#pragma once
// A per-class number derived from the class's type name.

namespace basalt {

class TypeInfo
{
public:
    virtual ~TypeInfo() {}
    virtual long getClassTypeInfo() = 0;
};

// h = 0; for each byte c: h = (h * 16777619) ^ toupper(c), in unsigned 32-bit
// arithmetic. NULL hashes to 0.
inline unsigned int getHashCodeByString(const char* key)
{
    unsigned int len = 0;
    unsigned int hash = 0;
    if (!key) {
        return 0;
    }
    while (key[len] != '\0') {
        unsigned char c = static_cast<unsigned char>(key[len]);
        if (c >= 'a' && c <= 'z') {
            c = static_cast<unsigned char>(c - 'a' + 'A');
        }
        hash = hash * 16777619u;
        hash ^= c;
        ++len;
    }
    return hash;
}

}  // namespace basalt
