/*
 * Binds a buffer holding a binary document tree and reads its nodes in place, inflating the data
 * area first when the header gives a compressed size. ReadCsbBinBuff points the loader at the
 * data, then validate walks the tree and has checkNode test each record before the root is handed
 * out. The record accessors do no bounds tests of their own and rely on that walk. The area
 * offsets come from the header, which stays in the caller's buffer even when the data is inflated
 * elsewhere.
 */
#include "extensions/studio/CsbLoader.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace basalt {
namespace extension {

namespace {

// zlib cannot inflate more than about 1032 bytes per input byte; a header
// that claims more is lying, and nothing this engine reads comes near the cap.
const uint64_t kMaxInflateRatio = 1032;
const uint64_t kMaxDataSize = 256u * 1024u * 1024u;
// Readers walk the tree recursively; no document nests anywhere near this.
const int kMaxDepth = 256;

// Little-endian at any alignment: 58 00 00 00 in hex gives 88. Each byte is widened before the
// shift, as a top byte of 0x80 or more would overflow an int.
uint32_t readU32(const unsigned char* p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

// Copies the bits into the signed type, so FF FF gives -1. The node code tests the sign to learn
// whether an index is present.
int16_t readI16(const unsigned char* p)
{
    uint16_t u = (uint16_t)(p[0] | (p[1] << 8));
    int16_t s;
    std::memcpy(&s, &u, sizeof s);
    return s;
}

// A boolean's text decides: a leading '0' is false, anything else true.
int booleanType(const char* text)
{
    return text[0] == '0' ? kCsbFalse : kCsbTrue;
}

}  // namespace

// ------------------------------------------------------------------ records

uint32_t CsbFileHeader::GetDataSize() const
{
    return readU32(m_raw + 64);
}
uint32_t CsbFileHeader::GetCompressedSize() const
{
    return readU32(m_raw + 68);
}
uint32_t CsbFileHeader::GetAttribAreaOffset() const
{
    return readU32(m_raw + 76);
}
uint32_t CsbFileHeader::GetNodeAreaOffset() const
{
    return readU32(m_raw + 80);
}
uint32_t CsbFileHeader::GetStringAreaOffset() const
{
    return readU32(m_raw + 84);
}

uint32_t CsbAttribDesc::GetNameOffset() const
{
    return readU32(m_raw + 4);
}

const char* CsbAttribDesc::GetName(CsbLoader* loader) const
{
    return loader->GetMemoryAddr_String() + GetNameOffset();
}

uint32_t CsbObjectDesc::GetNameOffset() const
{
    return readU32(m_raw + 4);
}
uint32_t CsbObjectDesc::GetAttribArrayOffset() const
{
    return readU32(m_raw + 8);
}

const char* CsbObjectDesc::GetName(CsbLoader* loader) const
{
    return loader->GetMemoryAddr_String() + GetNameOffset();
}

CsbAttribDesc* CsbObjectDesc::GetAttribDescArray(CsbLoader* loader) const
{
    return reinterpret_cast<CsbAttribDesc*>(loader->GetMemoryAddr_AttribDesc() + GetAttribArrayOffset());
}

int16_t CsbNode::GetObjectIndex() const
{
    return readI16(m_raw);
}
int16_t CsbNode::GetAttribIndex() const
{
    return readI16(m_raw + 2);
}
uint32_t CsbNode::GetValueOffset() const
{
    return readU32(m_raw + 8);
}
uint32_t CsbNode::GetChildOffset() const
{
    return readU32(m_raw + 12);
}

int CsbNode::GetType(CsbLoader* loader) const
{
    // The signs of the two indexes choose the case. With both present the type is a letter in the
    // attribute descriptor counted from 'N', so 'S' gives 83 - 78 = 5, kCsbString; with only an
    // attribute index it is byte 4 of the node.
    int16_t obj = GetObjectIndex();
    int16_t attr = GetAttribIndex();
    int type;
    if (obj >= 0 && attr < 0) return kCsbObject;
    if (obj < 0 && attr < 0) return kCsbArray;
    if (obj >= 0) {
        const CsbObjectDesc* desc = loader->GetCsbObjectDescArray() + obj;
        type = desc->GetAttribDescArray(loader)[attr].GetTypeLetter() - 'N';
    } else {
        type = m_raw[4];
    }
    // Either boolean code says only that the node is a boolean; its text picks which.
    if (type == kCsbFalse || type == kCsbTrue) {
        type = booleanType(loader->GetMemoryAddr_String() + GetValueOffset());
    }
    return type;
}

const char* CsbNode::GetValue(CsbLoader* loader)
{
    char* text = loader->GetMemoryAddr_String() + GetValueOffset();
    // Only a string node is blanked, so a null node keeps its text "null". After the write the
    // comparison fails and later calls return the empty text directly.
    if (std::strcmp(text, "null") == 0 && GetType(loader) == kCsbString) {
        text[0] = '\0';
    }
    return text;
}

const char* CsbNode::GetName(CsbLoader* loader) const
{
    int16_t obj = GetObjectIndex();
    int16_t attr = GetAttribIndex();
    const char* strings = loader->GetMemoryAddr_String();
    if (obj >= 0 && attr < 0) {
        const char* value = strings + GetValueOffset();
        return value[0] ? value : loader->GetCsbObjectDescArray()[obj].GetName(loader);
    }
    if (obj >= 0) {
        const CsbObjectDesc* desc = loader->GetCsbObjectDescArray() + obj;
        return desc->GetAttribDescArray(loader)[attr].GetName(loader);
    }
    // An array has its name at the value offset. A plain value needs that field for its value and
    // has no children, so its name sits at the child offset.
    if (attr < 0) return strings + GetValueOffset();
    return strings + GetChildOffset();
}

int CsbNode::GetChildNum() const
{
    return IsPlainValue() ? 0 : m_raw[4];
}

CsbNode* CsbNode::GetChildArray(CsbLoader* loader) const
{
    if (GetChildNum() == 0) return nullptr;
    return reinterpret_cast<CsbNode*>(loader->GetMemoryAddr_CsbNode() + GetChildOffset());
}

// ------------------------------------------------------------------- loader

CsbLoader::CsbLoader()
    : m_pHeader(nullptr)
    , m_pRoot(nullptr)
    , m_pObjectDescs(nullptr)
    , m_pData(nullptr)
    , m_pInflated(nullptr)
    , m_uDataSize(0)
    , m_uTextLimit(0)
    , m_pError(nullptr)
{
}

CsbLoader::~CsbLoader()
{
    std::free(m_pInflated);
}

char* CsbLoader::GetMemoryAddr_AttribDesc() const
{
    return m_pData ? m_pData + m_pHeader->GetAttribAreaOffset() : nullptr;
}

char* CsbLoader::GetMemoryAddr_CsbNode() const
{
    return m_pData ? m_pData + m_pHeader->GetNodeAreaOffset() : nullptr;
}

char* CsbLoader::GetMemoryAddr_String() const
{
    return m_pData ? m_pData + m_pHeader->GetStringAreaOffset() : nullptr;
}

bool CsbLoader::ReadCsbBinBuff(char* buffer, size_t size)
{
    if (m_pData) return true;
    if (!buffer) {
        m_pError = "no buffer";
        return false;
    }
    if (size < (size_t)kCsbHeaderSize) {
        m_pError = "shorter than the header";
        return false;
    }
    CsbFileHeader* header = reinterpret_cast<CsbFileHeader*>(buffer);
    uint64_t dataSize = header->GetDataSize();
    uint64_t compressed = header->GetCompressedSize();
    uint64_t available = size - kCsbHeaderSize;
    char* data = buffer + kCsbHeaderSize;
    unsigned char* inflated = nullptr;
    if (compressed != 0) {
        // Compressed sizes are below 2^32, so the 64-bit product cannot overflow: 100 compressed
        // bytes allow at most 103200 bytes of data.
        if (compressed > available || dataSize > compressed * kMaxInflateRatio || dataSize > kMaxDataSize) {
            m_pError = "the compressed or data size does not fit the file";
            return false;
        }
        // malloc(0) may return null, which would be taken for a lack of memory, so an empty data
        // area still gets one byte.
        inflated = (unsigned char*)std::malloc(dataSize ? (size_t)dataSize : 1);
        if (!inflated) {
            m_pError = "no memory for the inflated data";
            return false;
        }
        uLongf outLen = (uLongf)dataSize;
        int rc = uncompress(inflated, &outLen, reinterpret_cast<const Bytef*>(data), (uLong)compressed);
        // outLen goes in as the room and comes back as the bytes written; a shorter result is
        // refused too, as the rest of the block would be uninitialised.
        if (rc != Z_OK || outLen != dataSize) {
            m_pError = "the data area does not inflate to its data size";
            std::free(inflated);
            return false;
        }
        data = reinterpret_cast<char*>(inflated);
    } else if (dataSize > available) {
        m_pError = "the data size runs past the file";
        return false;
    }

    // Set before validate, which reads through these members. Object descriptors have no area
    // offset in the header and start at the first data byte.
    m_pHeader = header;
    m_pData = data;
    m_pInflated = inflated;
    m_uDataSize = (size_t)dataSize;
    m_pObjectDescs = reinterpret_cast<CsbObjectDesc*>(data);
    if (!validate()) {
        std::free(m_pInflated);
        m_pHeader = nullptr;
        m_pData = nullptr;
        m_pInflated = nullptr;
        m_pObjectDescs = nullptr;
        m_pRoot = nullptr;
        m_uDataSize = 0;
        m_uTextLimit = 0;
        return false;
    }
    return true;
}

bool CsbLoader::textEnds(uint64_t stringOffset) const
{
    // The sum is taken in 64 bits so that two large offsets cannot wrap. With a limit of 150 and
    // the string area at 100, offset 49 passes and 50 is refused.
    return (uint64_t)m_pHeader->GetStringAreaOffset() + stringOffset < m_uTextLimit;
}

// One node's own fields: its descriptors and texts lie inside the data.
bool CsbLoader::checkNode(const CsbNode* node) const
{
    const uint64_t size = m_uDataSize;
    int16_t obj = node->GetObjectIndex();
    int16_t attr = node->GetAttribIndex();
    // Tested for every node, whatever its indexes, since GetValue may read this text on any of
    // them.
    if (!textEnds(node->GetValueOffset())) return false;
    if (obj >= 0) {
        if ((uint64_t)obj * kCsbObjectDescSize + kCsbObjectDescSize > size) return false;
        const CsbObjectDesc* desc = m_pObjectDescs + obj;
        if (!textEnds(desc->GetNameOffset())) return false;
        if (attr >= 0) {
            uint64_t at = (uint64_t)m_pHeader->GetAttribAreaOffset() + desc->GetAttribArrayOffset() +
                          (uint64_t)attr * kCsbAttribDescSize;
            if (at + kCsbAttribDescSize > size) return false;
            const CsbAttribDesc* ad = reinterpret_cast<const CsbAttribDesc*>(m_pData + at);
            char letter = ad->GetTypeLetter();
            // 'N' to 'T' map to the types 0 to 6, the range of CsbValueType.
            if (letter < 'N' || letter > 'N' + kCsbNumber) return false;
            if (!textEnds(ad->GetNameOffset())) return false;
        }
    } else if (attr >= 0) {
        // A plain value has its type in byte 4 and its name at the child offset, so both are
        // tested here rather than through a descriptor.
        if (node->m_raw[4] > kCsbNumber) return false;
        if (!textEnds(node->GetChildOffset())) return false;
    }
    return true;
}

// Walks the tree from the root, checking every node before anything may read
// it. Each record may be reached once: a child array pointing back at an
// ancestor (or two parents sharing a child) is refused, so the walk ends
// and so does every later walk of a reader.
bool CsbLoader::validate()
{
    const uint64_t size = m_uDataSize;
    const CsbFileHeader* h = m_pHeader;
    const char* why = nullptr;
    if (h->GetAttribAreaOffset() > size || h->GetNodeAreaOffset() > size || h->GetStringAreaOffset() > size) {
        why = "an area offset lies past the data";
    } else if ((uint64_t)h->GetNodeAreaOffset() + kCsbNodeSize > size) {
        why = "no room for the root node";
    }
    if (!why) {
        m_uTextLimit = 0;
        // Looks for the last NUL from the end: with it at index 7 the limit is 8. Without one the
        // limit stays 0 and textEnds refuses every text.
        for (uint64_t i = size; i > 0; --i) {
            if (m_pData[i - 1] == '\0') {
                m_uTextLimit = i;
                break;
            }
        }
        const uint64_t nodeArea = h->GetNodeAreaOffset();
        // One flag per data byte, as a record may start at any offset.
        std::vector<bool> seen((size_t)size, false);
        // (record offset, depth)
        std::vector<std::pair<uint64_t, int>> pending(1, std::make_pair(nodeArea, 0));
        while (!pending.empty() && !why) {
            uint64_t at = pending.back().first;
            int depth = pending.back().second;
            pending.pop_back();
            // The root has depth 0, so depth 256 passes and 257 is refused.
            if (depth > kMaxDepth) {
                why = "the tree nests too deep";
                break;
            }
            // The index is in range: the root's room and each child array were tested before their
            // offsets were pushed.
            if (seen[(size_t)at]) {
                why = "a node is reached twice (a cycle)";
                break;
            }
            seen[(size_t)at] = true;
            const CsbNode* node = reinterpret_cast<const CsbNode*>(m_pData + at);
            if (!checkNode(node)) {
                why = "a node names a descriptor or text outside the data";
                break;
            }
            int count = node->GetChildNum();
            if (count == 0) continue;
            uint64_t first = nodeArea + node->GetChildOffset();
            if (first + (uint64_t)count * kCsbNodeSize > size) {
                why = "a child array runs past the data";
                break;
            }
            // Pushed last to first, so that the first child is popped and checked first.
            for (int i = count - 1; i >= 0; --i) {
                pending.push_back(std::make_pair(first + (uint64_t)i * kCsbNodeSize, depth + 1));
            }
        }
    }
    if (why) {
        m_pError = why;
        return false;
    }
    // Set only after the whole walk has passed, so an unbound loader has a null root.
    m_pRoot = reinterpret_cast<CsbNode*>(m_pData + h->GetNodeAreaOffset());
    return true;
}

}  // namespace extension
}  // namespace basalt
