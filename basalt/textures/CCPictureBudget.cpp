#include "basalt/textures/CCPictureBudget.h"

#include "basalt/base/CCCommon.h"

namespace basalt {

namespace {

// The innermost open budget; each holds the one it was opened inside.
CCPictureBudget* g_innermost = nullptr;

unsigned int g_maxPictures = CCPictureBudget::kMaxPictures;
unsigned long long g_maxBytes = CCPictureBudget::kMaxDecodedBytes;

}  // namespace

CCPictureBudget::CCPictureBudget(const std::string& contentFile, std::shared_ptr<Ledger> ledger)
    : m_file(contentFile)
    , m_names(contentFile)
    , m_ledger(ledger ? std::move(ledger) : std::make_shared<Ledger>())
    , m_maxPictures(g_maxPictures)
    , m_maxBytes(g_maxBytes)
    , m_outer(g_innermost)
{
    g_innermost = this;
}

CCPictureBudget::~CCPictureBudget()
{
    // Budgets close in the order they opened: each is a reader's local.
    g_innermost = m_outer;
    // A budget on the same ledger still open (an armature showing another
    // of its own file) says it for both, with the whole count.
    for (CCPictureBudget* b = m_outer; b; b = b->m_outer) {
        if (b->m_ledger == m_ledger) return;
    }
    m_ledger->skipped.tell([this](const std::string& what, unsigned long long count, const std::string& first) {
        CCLog("%s: %llu %s (the first: %s)", m_file.c_str(), count, what.c_str(), first.c_str());
    });
}

void CCPictureBudget::setBounds(unsigned int pictures, unsigned long long decodedBytes)
{
    g_maxPictures = pictures;
    g_maxBytes = decodedBytes;
}

void CCPictureBudget::restoreBounds()
{
    setBounds(kMaxPictures, kMaxDecodedBytes);
}

void CCPictureBudget::refuse(const std::string& key, const char* why)
{
    m_ledger->refused = true;
    CCLog("%s: picture %s refused: %s", m_file.c_str(), key.c_str(), why);
}

bool CCPictureBudget::mayName(const std::string& key)
{
    for (CCPictureBudget* b = g_innermost; b; b = b->m_outer) {
        const Ledger& l = *b->m_ledger;
        if (l.pictures.count(key)) continue;
        if (l.refused) return false;  // said when it refused
        if (l.pictures.size() >= b->m_maxPictures) {
            std::string why = "one content file names at most " + std::to_string(b->m_maxPictures) + " pictures";
            b->refuse(key, why.c_str());
            return false;
        }
    }
    return true;
}

bool CCPictureBudget::take(const std::string& key, unsigned long long width, unsigned long long height)
{
    if (!mayName(key)) return false;
    const unsigned long long bytes = width * height * 4;
    for (CCPictureBudget* b = g_innermost; b; b = b->m_outer) {
        const Ledger& l = *b->m_ledger;
        auto counted = l.pictures.find(key);
        const unsigned long long before = counted == l.pictures.end() ? 0 : counted->second;
        if (bytes <= before) continue;
        if (l.bytes > b->m_maxBytes || bytes - before > b->m_maxBytes - l.bytes) {
            if (l.refused) return false;  // said when it refused
            std::string why = "its pictures would pass " + std::to_string(b->m_maxBytes) +
                              " decoded bytes, the bound for one content file (" + std::to_string(l.bytes) +
                              " taken, this one " + std::to_string(bytes) + ")";
            b->refuse(key, why.c_str());
            return false;
        }
    }
    // Budgets opened on one ledger (an armature showing another of its own
    // file) count the picture once.
    for (CCPictureBudget* b = g_innermost; b; b = b->m_outer) {
        Ledger& l = *b->m_ledger;
        unsigned long long& held = l.pictures[key];
        if (bytes > held) {
            l.bytes += bytes - held;
            held = bytes;
        }
    }
    return true;
}

bool CCPictureBudget::anyRefused()
{
    for (CCPictureBudget* b = g_innermost; b; b = b->m_outer) {
        if (b->m_ledger->refused) return true;
    }
    return false;
}

bool CCPictureBudget::skipped(const std::string& what, const std::string& name)
{
    if (!g_innermost) return false;
    g_innermost->m_ledger->skipped.add(what, name);
    return true;
}

}  // namespace basalt
