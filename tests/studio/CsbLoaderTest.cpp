#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "DocTree.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "extensions/studio/CsbLoader.h"
#include "support/TestFiles.h"

using namespace basalt;
using namespace basalt::extension;
using namespace basalt::test;

namespace {

Doc sample()
{
    Doc root = obj("");
    root.add(str("name", "hero"));
    root.add(num("count", 3));
    root.add(boolean("on", true));
    root.add(boolean("off", false));
    root.add(str("empty", "null"));
    root.add(num("nully", "null"));
    Doc list = arr("list");
    list.add(num("", 1.5));
    list.add(obj("", {str("k", "v")}));
    root.add(list);
    return root;
}

// Reads every node reachable from the root into one line per node, so that
// trees compare as text and every read happens under the sanitizers.
void dump(CsbLoader* loader, CsbNode* node, const std::string& indent, std::string& out)
{
    out += indent + node->GetName(loader) + "=" + node->GetValue(loader) + " t" +
           std::to_string(node->GetType(loader)) + "\n";
    CsbNode* children = node->GetChildArray(loader);
    for (int i = 0; i < node->GetChildNum(); ++i) dump(loader, children + i, indent + " ", out);
}

std::string readTree(std::vector<unsigned char> bytes, bool* ok = nullptr);

struct Damage
{
    const char* what;
    std::function<void(std::vector<unsigned char>&)> damage;
};

// Each damage applied to its own copy of a good file must be refused.
void expectRefused(const std::vector<unsigned char>& good, const std::vector<Damage>& cases)
{
    for (const Damage& c : cases) {
        std::vector<unsigned char> bad = good;
        c.damage(bad);
        bool ok = true;
        readTree(bad, &ok);
        EXPECT_FALSE(ok) << c.what;
    }
}

std::string readTree(std::vector<unsigned char> bytes, bool* ok)
{
    CsbLoader loader;
    bool bound = loader.ReadCsbBinBuff(bytes.data(), bytes.size());
    if (ok) *ok = bound;
    if (!bound) {
        EXPECT_NE(loader.GetError(), nullptr);
        return "refused";
    }
    EXPECT_EQ(loader.GetError(), nullptr);
    std::string out;
    dump(&loader, loader.GetRootCsbNode(), "", out);
    return out;
}

}  // namespace

TEST(CsbLoaderTest, StoredAndCompressedFilesGiveTheSameTree)
{
    CsbWriter w;
    std::string stored = readTree(w.write(sample(), false));
    std::string packed = readTree(w.write(sample(), true));
    EXPECT_EQ(stored, packed);
    // The root object has no key and takes its descriptor's empty name.
    EXPECT_EQ(stored,
              "= t3\n"
              " name=hero t5\n"
              " count=3 t6\n"
              " on=1 t2\n"
              " off=0 t1\n"
              " empty= t5\n"
              " nully=null t6\n"
              " list=list t4\n"  // an array's key is its value text
              "  =1.5 t6\n"
              "  = t3\n"
              "   k=v t5\n");
}

TEST(CsbLoaderTest, NullStringIsEmptiedInPlaceAndStaysEmpty)
{
    CsbWriter w;
    std::vector<unsigned char> bytes = w.write(sample());
    CsbLoader loader;
    ASSERT_TRUE(loader.ReadCsbBinBuff(bytes.data(), bytes.size()));
    CsbNode* members = loader.GetRootCsbNode()->GetChildArray(&loader);
    EXPECT_STREQ(members[4].GetValue(&loader), "");
    EXPECT_STREQ(members[4].GetValue(&loader), "");
    EXPECT_STREQ(members[5].GetValue(&loader), "null");  // a number keeps its text
}

TEST(CsbLoaderTest, BoundLoaderIgnoresASecondBuffer)
{
    CsbWriter w;
    std::vector<unsigned char> first = w.write(sample());
    std::vector<unsigned char> second = w.write(obj("", {str("other", "x")}));
    CsbLoader loader;
    ASSERT_TRUE(loader.ReadCsbBinBuff(first.data(), first.size()));
    CsbNode* root = loader.GetRootCsbNode();
    EXPECT_TRUE(loader.ReadCsbBinBuff(second.data(), second.size()));
    EXPECT_EQ(loader.GetRootCsbNode(), root);
    EXPECT_EQ(root->GetChildNum(), 7);
}

TEST(CsbLoaderTest, AttributeNodesTakeTypeFromLetterAndBooleansFromText)
{
    struct Case
    {
        char letter;
        const char* text;
        int type;
    } cases[] = {
        {'O', "0", 1}, {'O', "1", 2}, {'P', "0", 1}, {'P', "yes", 2}, {'S', "abc", 5}, {'T', "2", 6}, {'N', "", 0},
    };
    for (const Case& c : cases) {
        CsbWriter w;
        w.attribs = {{c.letter, "attr"}};
        Doc root = obj("");
        Doc a = str("ignored", c.text);
        a.attribute = 0;
        root.add(a);
        std::vector<unsigned char> bytes = w.write(root);
        CsbLoader loader;
        ASSERT_TRUE(loader.ReadCsbBinBuff(bytes.data(), bytes.size()));
        CsbNode* member = loader.GetRootCsbNode()->GetChildArray(&loader);
        EXPECT_EQ(member->GetType(&loader), c.type) << c.letter << " " << c.text;
        EXPECT_STREQ(member->GetName(&loader), "attr");
    }
}

TEST(CsbLoaderTest, ObjectTakesItsValueTextOrElseItsDescriptorName)
{
    CsbWriter w;
    Doc root = obj("");
    root.add(obj("named"));
    root.add(obj(""));
    std::vector<unsigned char> bytes = w.write(root);
    // Give descriptor 0 the name "Desc": append it to the strings.
    size_t stringArea = 88 + CsbWriter::get32(bytes, 84);
    uint32_t at = (uint32_t)(bytes.size() - stringArea);
    const char desc[] = "Desc";
    bytes.insert(bytes.end(), desc, desc + sizeof desc);
    CsbWriter::set32(bytes, 64, CsbWriter::get32(bytes, 64) + (uint32_t)sizeof desc);
    CsbWriter::set32(bytes, 88 + 4, at);
    CsbLoader loader;
    ASSERT_TRUE(loader.ReadCsbBinBuff(bytes.data(), bytes.size()));
    CsbNode* members = loader.GetRootCsbNode()->GetChildArray(&loader);
    EXPECT_STREQ(members[0].GetName(&loader), "named");
    EXPECT_STREQ(members[1].GetName(&loader), "Desc");
}

TEST(CsbLoaderTest, NodeWith255ChildrenListsThemAll)
{
    Doc root = obj("");
    for (int i = 0; i < 255; ++i) root.add(num("n" + std::to_string(i), i));
    CsbWriter w;
    std::vector<unsigned char> bytes = w.write(root);
    CsbLoader loader;
    ASSERT_TRUE(loader.ReadCsbBinBuff(bytes.data(), bytes.size()));
    CsbNode* root2 = loader.GetRootCsbNode();
    ASSERT_EQ(root2->GetChildNum(), 255);
    EXPECT_STREQ(root2->GetChildArray(&loader)[254].GetName(&loader), "n254");
}

// Every prefix of a sound file falls short of the sizes its header gives.
TEST(CsbLoaderTest, TruncatedFilesAreRefused)
{
    CsbWriter w;
    for (bool compress : {false, true}) {
        std::vector<unsigned char> full = w.write(sample(), compress);
        for (size_t cut : truncationPoints(full.size())) {
            std::vector<unsigned char> part(full.begin(), full.begin() + (long)cut);
            bool ok = true;
            readTree(part, &ok);
            EXPECT_FALSE(ok) << "cut at " << cut << (compress ? " compressed" : " stored");
        }
    }
}

TEST(CsbLoaderTest, DamagedFilesAreRefused)
{
    CsbWriter w;
    const std::vector<unsigned char> good = w.write(sample());
    const size_t data = 88;
    const size_t nodes = data + CsbWriter::get32(good, 80);
    // Node records: root at nodes, its 7 members after it; the list is the
    // 7th member (index 7 overall), its elements at 8 and 9.
    auto node = [&](int i) { return nodes + (size_t)i * 16; };
    expectRefused(
        good, {
                  {"data size past the file", [&](auto& b) { CsbWriter::set32(b, 64, (uint32_t)b.size()); }},
                  {"node area past the data", [&](auto& b) { CsbWriter::set32(b, 80, 0xFFFFFFF0u); }},
                  {"string area past the data", [&](auto& b) { CsbWriter::set32(b, 84, 0xFFFFFFFFu); }},
                  {"attribute area past the data", [&](auto& b) { CsbWriter::set32(b, 76, 0x7FFFFFFFu); }},
                  {"child array past the data", [&](auto& b) { CsbWriter::set32(b, node(0) + 12, 0xFFFFFF00u); }},
                  {"child count running past the data", [&](auto& b) { b[node(7) + 4] = 255; }},
                  {"child offset wrapping around", [&](auto& b) { CsbWriter::set32(b, node(7) + 12, 0xFFFFFFF0u); }},
                  {"a cycle back to the root",
                   [&](auto& b) {
                       CsbWriter::set32(b, node(9) + 12, 0);
                       b[node(9) + 4] = 1;
                   }},
                  {"two parents sharing children",
                   [&](auto& b) {
                       CsbWriter::set32(b, node(9) + 12, 16);
                       b[node(9) + 4] = 2;
                   }},
                  {"value text past the strings", [&](auto& b) { CsbWriter::set32(b, node(1) + 8, 0x7FFFFFFFu); }},
                  {"name text past the strings", [&](auto& b) { CsbWriter::set32(b, node(1) + 12, 0xFFFFFFFFu); }},
                  {"object index past the descriptors", [&](auto& b) { CsbWriter::set16(b, node(0), 0x7FFF); }},
                  {"attribute index past the descriptors",
                   [&](auto& b) {
                       CsbWriter::set16(b, node(1), 0);
                       CsbWriter::set16(b, node(1) + 2, 0x7FFF);
                   }},
                  {"a value type out of range", [&](auto& b) { b[node(1) + 4] = 9; }},
                  {"a text without its end",
                   [&](auto& b) {
                       // Overwrite the terminator of the last text ("v"): it then runs
                       // to the end of the data.
                       b.back() = 'x';
                   }},
              });
}

TEST(CsbLoaderTest, CompressedDataThatDoesNotInflateIsRefused)
{
    CsbWriter w;
    const std::vector<unsigned char> good = w.write(sample(), true);
    expectRefused(good,
                  {
                      {"compressed size past the file", [](auto& b) { CsbWriter::set32(b, 68, (uint32_t)b.size()); }},
                      {"data size larger than the stream gives",
                       [](auto& b) { CsbWriter::set32(b, 64, CsbWriter::get32(b, 64) + 1); }},
                      {"data size smaller than the stream gives",
                       [](auto& b) { CsbWriter::set32(b, 64, CsbWriter::get32(b, 64) - 1); }},
                      {"an absurd data size", [](auto& b) { CsbWriter::set32(b, 64, 0xFFFFFFFFu); }},
                      {"a corrupt stream",
                       [](auto& b) {
                           b[88 + 4] ^= 0xFF;
                           b[88 + 5] ^= 0xFF;
                       }},
                  });
}

TEST(CsbLoaderTest, ShortOrMissingBufferIsRefused)
{
    CsbLoader loader;
    char small[10] = {};
    EXPECT_FALSE(loader.ReadCsbBinBuff(small, sizeof small));
    EXPECT_STREQ("shorter than the header", loader.GetError());
    EXPECT_FALSE(loader.ReadCsbBinBuff(nullptr, 100));
    EXPECT_STREQ("no buffer", loader.GetError());
    EXPECT_FALSE(loader.ReadCsbBinBuff(nullptr, 0));
    EXPECT_STREQ("no buffer", loader.GetError());
    EXPECT_EQ(loader.GetRootCsbNode(), nullptr);
}

namespace {

// Whether a loader's ReadCsbBinBuff takes these arguments: the call is
// ill-formed where overload resolution picks a deleted overload.
template <typename Void, typename... Args> struct BindsWith : std::false_type
{
};
template <typename... Args>
struct BindsWith<std::void_t<decltype(std::declval<CsbLoader&>().ReadCsbBinBuff(std::declval<Args>()...))>, Args...>
    : std::true_type
{
};

// What the compiler says of a file (in English: its messages are read),
// and whether it compiled.
struct Compiled
{
    bool ok;
    std::string output;
};

Compiled compileAlone(const std::string& path)
{
    const std::string command = std::string("LC_ALL=C '" BASALT_CXX "' -std=c++17 -fsyntax-only -I'") +
                                basalt::test::sourceTree() + "' '" + path + "' 2>&1";
    FILE* out = popen(command.c_str(), "r");
    Compiled compiled{false, ""};
    if (!out) return compiled;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, out)) > 0) compiled.output.append(chunk, n);
    const int status = pclose(out);
    compiled.ok = status == 0;
    return compiled;
}

}  // namespace

// Given no size, the loader could only trust the header for the buffer's
// length, and read past a damaged file shorter than its header says: a
// buffer alone, of any pointer type or a null pointer, does not compile,
// and the compiler's message shows the sized call. With its size, the
// buffer compiles as a reader holds it: the char buffer of a vector, the
// unsigned char buffer getFileData returns with its unsigned long count,
// and a null pointer of any spelling (refused when it runs).
TEST(CsbLoaderTest, ABufferWithoutItsSizeDoesNotCompile)
{
    static_assert(BindsWith<void, char*, size_t>::value, "the sized call compiles");
    static_assert(BindsWith<void, char*&, const size_t&>::value, "the sized call compiles on lvalues");
    static_assert(BindsWith<void, unsigned char*, size_t>::value, "an unsigned char buffer with its size");
    static_assert(BindsWith<void, unsigned char*&, const unsigned long&>::value,
                  "getFileData's buffer and count, lvalues");
    static_assert(BindsWith<void, std::nullptr_t, size_t>::value, "nullptr with a size, refused when it runs");
    static_assert(!BindsWith<void, const unsigned char*, size_t>::value, "a buffer the loader may not write");
    static_assert(!BindsWith<void, char*>::value, "a char buffer alone");
    static_assert(!BindsWith<void, char*&>::value, "a char buffer alone, an lvalue");
    static_assert(!BindsWith<void, unsigned char*>::value, "an unsigned char buffer alone");
    static_assert(!BindsWith<void, unsigned char*&>::value, "an unsigned char buffer alone, an lvalue");
    static_assert(!BindsWith<void, std::nullptr_t>::value, "nullptr alone");
    static_assert(!BindsWith<void, decltype(NULL)>::value, "NULL alone");

    // Each line without a size must fail, with the hint in the message; each
    // line with one compiles.
    TempDir dir;
    const std::string path = dir.file("alone.cpp");
    const std::string text = "#include \"extensions/studio/CsbLoader.h\"\n"
                             "void use(basalt::extension::CsbLoader& l, char* c, unsigned char* u, size_t n,\n"
                             "         unsigned long got)\n"
                             "{\n"
                             "    l.ReadCsbBinBuff(nullptr);\n"
                             "    l.ReadCsbBinBuff(NULL);\n"
                             "    l.ReadCsbBinBuff(0);\n"
                             "    l.ReadCsbBinBuff(c);\n"
                             "    l.ReadCsbBinBuff(u);\n"
                             "    l.ReadCsbBinBuff(c, n);\n"
                             "    l.ReadCsbBinBuff(u, n);\n"
                             "    l.ReadCsbBinBuff(u, got);\n"
                             "    l.ReadCsbBinBuff(nullptr, n);\n"
                             "    l.ReadCsbBinBuff(NULL, n);\n"
                             "    l.ReadCsbBinBuff(0, n);\n"
                             "}\n";
    ASSERT_TRUE(writeBytes(path, std::vector<unsigned char>(text.begin(), text.end())));
    const Compiled compiled = compileAlone(path);
    EXPECT_FALSE(compiled.ok) << compiled.output;
    // "alone.cpp:LINE:COLUMN: error: ..." on a line of its own.
    auto errorAt = [&](int line) {
        const std::string at = "alone.cpp:" + std::to_string(line) + ":";
        size_t start = 0;
        while (start < compiled.output.size()) {
            size_t end = compiled.output.find('\n', start);
            if (end == std::string::npos) end = compiled.output.size();
            const std::string row = compiled.output.substr(start, end - start);
            const size_t place = row.find(at);
            if (place != std::string::npos && row.find(": error: ", place) != std::string::npos) return true;
            start = end + 1;
        }
        return false;
    };
    for (int line = 5; line <= 9; ++line) EXPECT_TRUE(errorAt(line)) << line << "\n" << compiled.output;
    for (int line = 10; line <= 15; ++line) EXPECT_FALSE(errorAt(line)) << line << "\n" << compiled.output;
    EXPECT_NE(std::string::npos, compiled.output.find("pass the buffer's size: ReadCsbBinBuff(buffer, size)"))
        << compiled.output;
}

namespace {

// A file's bytes laid to end exactly where an unreadable page begins, so
// that a read one byte past them faults in every build, not only under
// the sanitizers (which do not watch a mapping of the program's own).
class BytesBeforeAGuardPage
{
public:
    explicit BytesBeforeAGuardPage(const std::vector<unsigned char>& bytes)
    {
        const size_t page = (size_t)sysconf(_SC_PAGESIZE);
        const size_t readable = std::max(page, (bytes.size() + page - 1) / page * page);
        void* map = mmap(nullptr, readable + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (map == MAP_FAILED) return;
        m_map = static_cast<char*>(map);
        m_length = readable + page;
        if (mprotect(m_map + readable, page, PROT_NONE) != 0) return;
        m_bytes = m_map + readable - bytes.size();
        if (!bytes.empty()) std::memcpy(m_bytes, bytes.data(), bytes.size());
    }
    ~BytesBeforeAGuardPage()
    {
        if (m_map) munmap(m_map, m_length);
    }
    BytesBeforeAGuardPage(const BytesBeforeAGuardPage&) = delete;
    BytesBeforeAGuardPage& operator=(const BytesBeforeAGuardPage&) = delete;

    // Null when the pages could not be had.
    char* data() const { return m_bytes; }

private:
    char* m_map = nullptr;
    size_t m_length = 0;
    char* m_bytes = nullptr;
};

// The tree the loader gives for a file bound in a buffer of exactly its
// bytes, which ends at an unreadable page ("refused" when it is refused,
// with its reason; ok: whether it bound).
std::string readTreeBeforeAGuardPage(const std::vector<unsigned char>& bytes, bool* ok = nullptr)
{
    BytesBeforeAGuardPage buffer(bytes);
    EXPECT_NE(nullptr, buffer.data());
    if (!buffer.data()) return "no pages";
    CsbLoader loader;
    const bool bound = loader.ReadCsbBinBuff(buffer.data(), bytes.size());
    if (ok) *ok = bound;
    if (!bound) {
        EXPECT_NE(nullptr, loader.GetError());
        if (loader.GetError()) {
            EXPECT_STRNE("", loader.GetError());
        }
        EXPECT_EQ(nullptr, loader.GetRootCsbNode());
        return "refused";
    }
    EXPECT_EQ(nullptr, loader.GetError());
    std::string out;
    dump(&loader, loader.GetRootCsbNode(), "", out);
    return out;
}

}  // namespace

// A reader reads the file whole and binds the loader to its bytes and their
// count: the file read whole, the loader bound, the root taken and the tree
// walked, the loader destroyed and the buffer released. A buffer of exactly
// the file's bytes, or with bytes after them, gives the same tree.
TEST(CsbLoaderTest, AFileReadWholeBindsTheLoaderWithItsSize)
{
    CsbWriter w;
    TempDir dir;
    for (bool compress : {false, true}) {
        SCOPED_TRACE(compress ? "compressed" : "stored");
        const std::vector<unsigned char> bytes = w.write(sample(), compress);
        const std::string sized = readTree(bytes);
        ASSERT_NE("refused", sized);
        EXPECT_EQ(sized, readTreeBeforeAGuardPage(bytes));
        std::vector<unsigned char> followed = bytes;
        followed.insert(followed.end(), 64, 0xFF);
        EXPECT_EQ(sized, readTreeBeforeAGuardPage(followed));

        const std::string path = dir.file(compress ? "packed.csb" : "stored.csb");
        ASSERT_TRUE(writeBytes(path, bytes));
        unsigned long size = 0;
        unsigned char* buffer = CCFileUtils::sharedFileUtils()->getFileData(path.c_str(), "rb", &size);
        ASSERT_NE(nullptr, buffer);
        {
            CsbLoader loader;
            ASSERT_TRUE(loader.ReadCsbBinBuff(buffer, size));
            CsbNode* root = loader.GetRootCsbNode();
            ASSERT_NE(nullptr, root);
            EXPECT_EQ(kCsbObject, root->GetType(&loader));
            std::string out;
            dump(&loader, root, "", out);
            EXPECT_EQ(sized, out);
            // Bound once: another buffer changes nothing.
            std::vector<char> other(bytes.begin(), bytes.end());
            EXPECT_TRUE(loader.ReadCsbBinBuff(other.data(), other.size()));
            EXPECT_EQ(root, loader.GetRootCsbNode());
        }
        delete[] buffer;
    }
}

// A damaged file in a buffer of exactly its bytes, ending at an unreadable
// page: a file shorter than its header says (cut anywhere, the header
// alone or less), sizes pointing just or far past its end, a header
// declaring more than any file of its kind holds (a data area past 256
// MiB, a zlib stream longer than zlib writes for its data size), a stream
// that does not inflate to its data size, areas outside the data. Each is
// refused with a reason, and nothing past the bytes is read.
TEST(CsbLoaderTest, ADamagedFileIsRefusedWithoutAReadPastItsBytes)
{
    CsbWriter w;
    const std::vector<unsigned char> stored = w.write(sample(), false);
    const std::vector<unsigned char> packed = w.write(sample(), true);
    ASSERT_EQ(stored.size(), 88 + CsbWriter::get32(stored, 64));
    ASSERT_EQ(packed.size(), 88 + CsbWriter::get32(packed, 68));
    auto cutTo = [](size_t n) { return [n](std::vector<unsigned char>& b) { b.resize(n); }; };
    auto shortBy = [](size_t n) { return [n](std::vector<unsigned char>& b) { b.resize(b.size() - n); }; };
    struct Case
    {
        std::string what;
        bool compressed;
        std::function<void(std::vector<unsigned char>&)> damage;
    };
    std::vector<Case> cases = {
        {"a stored file 20 bytes short of its data size", false, shortBy(20)},
        {"a compressed file 10 bytes short of its compressed size", true, shortBy(10)},
        {"a stored file a byte short", false, shortBy(1)},
        {"a compressed file a byte short", true, shortBy(1)},
        {"a 40-byte file", false, cutTo(40)},
        {"the header alone, stored", false, cutTo(88)},
        {"the header alone, compressed", true, cutTo(88)},
        {"the header less a byte", false, cutTo(87)},
        {"a stored data size a byte past the end", false,
         [](auto& b) { CsbWriter::set32(b, 64, (uint32_t)b.size() - 88 + 1); }},
        {"a compressed size a byte past the end", true,
         [](auto& b) { CsbWriter::set32(b, 68, (uint32_t)b.size() - 88 + 1); }},
        {"a stored data size a page past the end", false,
         [](auto& b) { CsbWriter::set32(b, 64, (uint32_t)b.size() - 88 + 4096); }},
        {"a stored data area past 256 MiB", false, [](auto& b) { CsbWriter::set32(b, 64, 0xFFFFFFF0u); }},
        {"a stored data area of 256 MiB and a byte", false, [](auto& b) { CsbWriter::set32(b, 64, (256u << 20) + 1); }},
        {"a stream past what its data size compresses to", true, [](auto& b) { CsbWriter::set32(b, 68, 0xFFFFFFF0u); }},
        {"a stream a little past it", true, [](auto& b) { CsbWriter::set32(b, 68, (uint32_t)b.size() + 4096); }},
        {"an absurd compressed data size", true, [](auto& b) { CsbWriter::set32(b, 64, 0xFFFFFFFFu); }},
        {"a stream cut short", true, [](auto& b) { CsbWriter::set32(b, 68, CsbWriter::get32(b, 68) - 4); }},
        {"a data size the stream does not give", true,
         [](auto& b) { CsbWriter::set32(b, 64, CsbWriter::get32(b, 64) + 1); }},
        {"a corrupt stream", true,
         [](auto& b) {
             b[88 + 4] ^= 0xFF;
             b[88 + 5] ^= 0xFF;
         }},
        {"no data area", false, [](auto& b) { CsbWriter::set32(b, 64, 0); }},
        {"a data area too short for its nodes", false, [](auto& b) { CsbWriter::set32(b, 64, 40); }},
        {"the node area past the data", false, [](auto& b) { CsbWriter::set32(b, 80, 0xFFFFFFF0u); }},
        {"the string area past the data", true, [](auto& b) { CsbWriter::set32(b, 84, 0xFFFFFFFFu); }},
    };
    for (bool compressed : {false, true}) {
        for (size_t cut : truncationPoints((compressed ? packed : stored).size())) {
            cases.push_back({std::string(compressed ? "compressed" : "stored") + " cut at " + std::to_string(cut),
                             compressed, cutTo(cut)});
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> bytes = c.compressed ? packed : stored;
        c.damage(bytes);
        bool ok = true;
        EXPECT_EQ("refused", readTreeBeforeAGuardPage(bytes, &ok));
        EXPECT_FALSE(ok);
    }
}

TEST(CsbLoaderTest, TreesNestedTooDeepAreRefused)
{
    for (int depth : {200, 300}) {
        Doc root = arr("");
        Doc* at = &root;
        for (int i = 0; i < depth; ++i) at = &at->add(arr("a"));
        CsbWriter w;
        bool ok = false;
        readTree(w.write(root), &ok);
        EXPECT_EQ(ok, depth <= 256) << depth;
    }
}
