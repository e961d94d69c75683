#pragma once
// The ".csb" container: the binary form of the editor's JSON documents. A
// tree of fixed-size node records whose key names and values are texts in
// one shared string area, read in place from the file's bytes (inflated
// first when the data area is zlib-compressed).
//
// The bytes come from outside, so binding checks the whole tree against the
// data before anything is handed out: every record, descriptor, string and
// child array must lie inside the data area, every text must end inside it,
// and no node may be reached twice (which rules out cycles). A file that
// fails any check is refused; once bound, every node reachable from the
// root can be read without further tests.
//
// The records are byte arrays read with memcpy, so that offsets from the
// file need no alignment.

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace basalt {
namespace extension {

class CsbLoader;

enum {
    kCsbHeaderSize = 88,
    kCsbNodeSize = 16,
    kCsbObjectDescSize = 12,
    kCsbAttribDescSize = 8,
};

// JSON value types, as the container numbers them.
enum CsbValueType {
    kCsbNull = 0,
    kCsbFalse = 1,
    kCsbTrue = 2,
    kCsbObject = 3,
    kCsbArray = 4,
    kCsbString = 5,
    kCsbNumber = 6,
};

struct CsbFileHeader
{
    unsigned char m_raw[kCsbHeaderSize];

    uint32_t GetDataSize() const;
    uint32_t GetCompressedSize() const;
    uint32_t GetAttribAreaOffset() const;
    uint32_t GetNodeAreaOffset() const;
    uint32_t GetStringAreaOffset() const;
};

struct CsbAttribDesc
{
    unsigned char m_raw[kCsbAttribDescSize];

    char GetTypeLetter() const { return (char)m_raw[0]; }
    uint32_t GetNameOffset() const;
    const char* GetName(CsbLoader* loader) const;
};

struct CsbObjectDesc
{
    unsigned char m_raw[kCsbObjectDescSize];

    uint32_t GetNameOffset() const;
    uint32_t GetAttribArrayOffset() const;
    const char* GetName(CsbLoader* loader) const;
    CsbAttribDesc* GetAttribDescArray(CsbLoader* loader) const;
};

struct CsbNode
{
    unsigned char m_raw[kCsbNodeSize];

    int16_t GetObjectIndex() const;
    int16_t GetAttribIndex() const;
    uint32_t GetValueOffset() const;
    uint32_t GetChildOffset() const;

    int GetType(CsbLoader* loader) const;
    // The value text. A string node whose text is "null" reads as the empty
    // string: the text is overwritten in place on the first read.
    const char* GetValue(CsbLoader* loader);
    const char* GetName(CsbLoader* loader) const;
    // Plain value nodes have no children (their count byte is their type).
    int GetChildNum() const;
    // The first of GetChildNum consecutive records; null without children.
    CsbNode* GetChildArray(CsbLoader* loader) const;

    // Whether the node is a plain value: no object index, an attribute index.
    bool IsPlainValue() const { return GetObjectIndex() < 0 && GetAttribIndex() >= 0; }
};

class CsbLoader
{
public:
    CsbLoader();
    ~CsbLoader();
    CsbLoader(const CsbLoader&) = delete;
    CsbLoader& operator=(const CsbLoader&) = delete;

    // Binds the loader to a whole file of size bytes. The buffer must stay
    // alive and writable while the loader lives. A bound loader stays bound:
    // later calls change nothing and return true. A null buffer, or a damaged
    // file (too short, failing to inflate, an offset, index or text outside
    // the data, a cycle, a tree nested more than 256 deep) gives false and
    // leaves the loader unbound. Nothing outside the size bytes is read.
    bool ReadCsbBinBuff(char* buffer, size_t size);
    // The same for the unsigned char buffer a file's data comes in
    // (getFileData). A template only so that a null pointer with a size,
    // however spelt, still means the call above and is refused there.
    template <typename Byte, typename = std::enable_if_t<std::is_same<Byte, unsigned char>::value>>
    bool ReadCsbBinBuff(Byte* buffer, size_t size)
    {
        return ReadCsbBinBuff(reinterpret_cast<char*>(buffer), size);
    }
    // A buffer alone does not compile: only its size keeps a damaged file,
    // shorter than its header says, from being read past its end.
    template <typename T> bool ReadCsbBinBuff(T&&) = delete;  // pass the buffer's size: ReadCsbBinBuff(buffer, size)

    CsbFileHeader* GetFileHeader() const { return m_pHeader; }
    CsbNode* GetRootCsbNode() const { return m_pRoot; }
    CsbObjectDesc* GetCsbObjectDescArray() const { return m_pObjectDescs; }
    char* GetMemoryAddr_AttribDesc() const;
    char* GetMemoryAddr_CsbNode() const;
    char* GetMemoryAddr_String() const;

    // Why the last ReadCsbBinBuff refused the file (null when it did not);
    // the caller, which knows the file's path, reports it.
    const char* GetError() const { return m_pError; }

    // Size of the data area (inflated), once bound.
    size_t GetDataSize() const { return m_uDataSize; }

private:
    bool validate();
    bool textEnds(uint64_t stringOffset) const;
    bool checkNode(const CsbNode* node) const;

    CsbFileHeader* m_pHeader;
    CsbNode* m_pRoot;
    CsbObjectDesc* m_pObjectDescs;
    char* m_pData;
    unsigned char* m_pInflated;
    size_t m_uDataSize;
    // Offset one past the last NUL of the data area (0 when it has none): a
    // text at string offset s ends inside the data iff its start lies
    // before that.
    uint64_t m_uTextLimit;
    const char* m_pError;
};

}  // namespace extension
}  // namespace basalt
