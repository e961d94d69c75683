#include "app/base/GameData.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "basalt/base/CCArray.h"
#include "basalt/base/CCDictionary.h"
#include "basalt/base/CCString.h"
#include "basalt/base/ccTextNumbers.h"
#include "basalt/base/CCCommon.h"
#include "basalt/platform/files/CCFileUtils.h"
#include "basalt/platform/image/CCImage.h"
#include "basalt/textures/CCTexture2D.h"
#include "basalt/textures/CCTextureCache.h"

using namespace basalt;

std::vector<COneFormula*> formulas2;
std::vector<COneFormula*> formulas3;
std::vector<COneFormula*> formulas4;
std::map<std::string, ResInfo*> resInfos;
std::vector<AAInfo*> aaLevels;

namespace {

const int kSigns[2] = {-1, 1};
const float kAtlasSide = 2048.0f;
// The atlas' table of rectangles: a line each, a few dozen bytes a line.
const size_t kMaxAtlasInfoBytes = 1024 * 1024;

template <typename T> void freeAll(std::vector<T*>& table)
{
    for (T* p : table) delete p;
    table.clear();
}

void store(std::vector<COneFormula*>& table, const COneFormula& f)
{
    if (f.result >= 1 && f.result <= 3) table.push_back(new COneFormula(f));
}

// A decoded image that can give up the empty rows at its bottom.
class TopRowsImage : public CCImage
{
public:
    // Keeps the rows down to the last one holding a non-zero byte, one
    // empty row under them (what a filtered rectangle's bottom edge samples)
    // and as many more as make a power of two: a texel's coordinate is then
    // the same fraction of the height in both textures, exactly, so every
    // rectangle draws the same pixels. Past the kept rows the texture's edge
    // clamp repeats an empty row, as the image had.
    void dropEmptyBottomRows()
    {
        size_t rowBytes = (size_t)m_nWidth * 4;
        std::vector<unsigned char> empty(rowBytes, 0);
        unsigned int used = m_nHeight;
        while (used > 0 && memcmp(m_pData + (used - 1) * rowBytes, empty.data(), rowBytes) == 0) --used;
        unsigned int keep = 1;
        while (keep < used + 1) keep <<= 1;
        if (keep < m_nHeight) m_nHeight = (unsigned short)keep;
    }
};

}  // namespace

std::vector<std::string> splitString(const std::string& text, const std::string& delimiter)
{
    std::vector<std::string> segments;
    if (delimiter.empty()) {
        CCLog("splitString refused: empty delimiter");
        if (!text.empty()) segments.push_back(text);
        return segments;
    }
    size_t start = 0;
    while (true) {
        size_t at = text.find(delimiter, start);
        if (at == std::string::npos) {
            if (start < text.size()) segments.push_back(text.substr(start));
            break;
        }
        segments.push_back(text.substr(start, at - start));
        start = at + delimiter.size();
    }
    return segments;
}

const char* signText(int sign)
{
    return sign != 0 ? "+" : "-";
}

void buildFormulaTables()
{
    freeAll(formulas2);
    freeAll(formulas3);
    freeAll(formulas4);
    for (int a = 1; a <= 3; ++a)
        for (int s1 = 0; s1 < 2; ++s1)
            for (int b = 1; b <= 3; ++b) {
                signText(s1);
                store(formulas2, {a + kSigns[s1] * b, 2, a, kSigns[s1], b, 0, 0, 0, 0});
            }
    for (int a = 1; a <= 3; ++a)
        for (int s1 = 0; s1 < 2; ++s1)
            for (int b = 1; b <= 3; ++b)
                for (int s2 = 0; s2 < 2; ++s2)
                    for (int c = 1; c <= 3; ++c) {
                        int v3 = a + kSigns[s1] * b + kSigns[s2] * c;
                        store(formulas3, {v3, 3, a, kSigns[s1], b, kSigns[s2], c, 0, 0});
                    }
    for (int a = 1; a <= 3; ++a)
        for (int s1 = 0; s1 < 2; ++s1)
            for (int b = 1; b <= 3; ++b)
                for (int s2 = 0; s2 < 2; ++s2)
                    for (int c = 1; c <= 3; ++c)
                        for (int s3 = 0; s3 < 2; ++s3)
                            for (int d = 1; d <= 3; ++d) {
                                int v4 = a + kSigns[s1] * b + kSigns[s2] * c + kSigns[s3] * d;
                                store(formulas4, {v4, 3, a, kSigns[s1], b, kSigns[s2], c, kSigns[s3], d});
                            }
}

bool loadAtlasInfo(const char* fileName)
{
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    if (!files) return false;  // no platform backend: said
    std::string path = files->fullPathForFilename(fileName ? fileName : "");
    std::string why;
    std::string text;
    if (!ccReadRegularFile(path, kMaxAtlasInfoBytes, text, &why)) {
        CCLog("%s: cannot be read: %s", path.c_str(), why.empty() ? strerror(errno) : why.c_str());
        return false;
    }
    // One rectangle a line; a line that does not fit the name's bound ends
    // the reading.
    const size_t kLineRoom = 1023;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.size() >= kLineRoom) break;
        char name[1024];
        float width = 0, height = 0, x = 0, y = 0;
        if (sscanf(line.c_str(), "%1023s %f %f %f %f", name, &width, &height, &x, &y) != 5) continue;
        ResInfo* info = new ResInfo{width, height, x * kAtlasSide, y * kAtlasSide};
        auto it = resInfos.find(name);
        if (it != resInfos.end()) {
            delete it->second;
            it->second = info;
        } else {
            resInfos[name] = info;
        }
    }
    return true;
}

// The atlas image is 2048 x 2048 so that its rectangles can be written as
// fractions of 2048, but its pictures may fill only its top rows: the empty
// rest would cost 4 bytes a pixel in every game for nothing.
CCTexture2D* loadAtlasTexture(const char* fileName)
{
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    if (CCTexture2D* loaded = cache->textureForKey(fileName)) return loaded;
    TopRowsImage* image = new TopRowsImage();
    CCTexture2D* texture = nullptr;
    if (image->initWithImageFile(fileName)) {
        image->dropEmptyBottomRows();
        texture = cache->addUIImage(image, fileName);
    }
    if (!texture) CCLog("%s: cannot be read as an image", fileName ? fileName : "(null)");
    image->release();
    return texture;
}

bool loadAALevels(const char* fileName)
{
    CCDictionary* dict = CCDictionary::createWithContentsOfFile(fileName ? fileName : "");
    CCArray* levels = dict ? dynamic_cast<CCArray*>(dict->objectForKey("levels")) : nullptr;
    if (levels) {
        for (unsigned int i = 0; i < levels->count(); ++i) {
            CCString* text = dynamic_cast<CCString*>(levels->objectAtIndex(i));
            if (!text) continue;
            std::vector<std::string> p = splitString(text->getCString(), ",");
            if (p.size() < 5) {
                CCLog("%s: level %u skipped: fewer than five values", fileName, i);
                continue;
            }
            AAInfo info{ccIntFromText(p[0].c_str()), ccIntFromText(p[1].c_str()),
                        static_cast<float>(atof(p[2].c_str())), ccIntFromText(p[3].c_str()),
                        ccIntFromText(p[4].c_str())};
            size_t at = aaLevels.size();
            if (at >= 50 && at <= 99) info.speed = 120;
            if (at >= 100 && at <= 149) info.speed = 160;
            aaLevels.push_back(new AAInfo(info));
        }
    }
    if (aaLevels.empty()) {
        CCLog("%s: no pin-circle level read", fileName ? fileName : "(null)");
        return false;
    }
    const float speeds[3] = {120, 160, 200};
    for (float speed : speeds) {
        for (size_t j = 0; j < 50; ++j) {
            // Position j exists: the table holds at least one level and j more.
            AAInfo copy = *aaLevels[j];
            copy.speed = speed;
            aaLevels.push_back(new AAInfo(copy));
        }
    }
    return true;
}

void clearGameData()
{
    freeAll(formulas2);
    freeAll(formulas3);
    freeAll(formulas4);
    for (auto& entry : resInfos) delete entry.second;
    resInfos.clear();
    freeAll(aaLevels);
}
