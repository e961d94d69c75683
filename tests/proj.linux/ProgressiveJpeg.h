// A grey progressive JPEG of any size, written straight as bytes: every
// block is flat mid-grey, so its DC scan costs one bit a block and each of
// its 63 AC scans (64 scans in all) a handful of end-of-band runs. A
// picture at the pixel limit is a 270 KB file made in milliseconds, where
// an encoder would first hold every coefficient of it in memory.

#pragma once

#include <string>
#include <vector>

namespace kelmor_test {

// With refinedDc the DC coefficient comes in two scans, its top bits and
// then its last one: 65 scans in all, one past the decoder's bound.
inline std::vector<unsigned char> progressiveGreyJpeg(int width, int height, bool refinedDc = false)
{
    std::vector<unsigned char> out = {0xFF, 0xD8};
    auto segment = [&out](unsigned char marker, const std::vector<unsigned char>& body) {
        const size_t length = body.size() + 2;
        out.insert(out.end(),
                   {0xFF, marker, static_cast<unsigned char>(length >> 8), static_cast<unsigned char>(length & 0xFF)});
        out.insert(out.end(), body.begin(), body.end());
    };
    std::vector<unsigned char> quant(65, 1);
    quant[0] = 0;  // 8-bit table 0
    segment(0xDB, quant);
    // One component, id 1, full size, quantisation table 0.
    segment(0xC2, {8, static_cast<unsigned char>(height >> 8), static_cast<unsigned char>(height & 0xFF),
                   static_cast<unsigned char>(width >> 8), static_cast<unsigned char>(width & 0xFF), 1, 1, 0x11, 0});
    // DC table 0: one code, "0", for a difference of nothing. AC table 0:
    // the fifteen end-of-band runs EOB0..EOB14, four bits each.
    std::vector<unsigned char> tables = {0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    tables.insert(tables.end(), {0x10, 0, 0, 0, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    for (int r = 0; r <= 14; ++r) tables.push_back(static_cast<unsigned char>(r << 4));
    segment(0xC4, tables);

    const unsigned long long blocks = ((width + 7ULL) / 8) * ((height + 7ULL) / 8);
    // Entropy-coded bits, 0xFF stuffed, the last byte filled with ones.
    struct Bits
    {
        std::vector<unsigned char>& out;
        unsigned int byte = 0;
        int used = 0;
        void put(unsigned int value, int count)
        {
            for (int i = count - 1; i >= 0; --i) {
                byte = (byte << 1) | ((value >> i) & 1);
                if (++used == 8) flush();
            }
        }
        void flush()
        {
            out.push_back(static_cast<unsigned char>(byte));
            if (byte == 0xFF) out.push_back(0);
            byte = 0;
            used = 0;
        }
        void end()
        {
            if (used > 0) put(0xFF, 8 - used);
        }
    };
    // One zero bit a block: the code of no difference in the first DC
    // scan, the last bit itself in its refinement. Whole bytes of zeros,
    // then the rest.
    const std::vector<unsigned char> dcScans[2] = {{1, 1, 0x00, 0, 0, 0x01}, {1, 1, 0x00, 0, 0, 0x10}};
    for (int scan = 0; scan < (refinedDc ? 2 : 1); ++scan) {
        segment(0xDA, refinedDc ? dcScans[scan] : std::vector<unsigned char>{1, 1, 0x00, 0, 0, 0x00});
        out.insert(out.end(), blocks / 8, 0);
        Bits dc{out};
        dc.put(0, static_cast<int>(blocks % 8));
        dc.end();
    }
    for (unsigned char band = 1; band < 64; ++band) {
        segment(0xDA, {1, 1, 0x00, band, band, 0x00});
        Bits ac{out};
        for (unsigned long long left = blocks; left > 0;) {
            unsigned long long run = left < 32767 ? left : 32767;
            int r = 0;
            while ((2ULL << r) <= run) ++r;
            ac.put(static_cast<unsigned int>(r), 4);  // EOBr is the r-th code
            ac.put(static_cast<unsigned int>(run - (1ULL << r)), r);
            left -= run;
        }
        ac.end();
    }
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

}  // namespace kelmor_test
