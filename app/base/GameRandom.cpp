/*
 * One additive generator serves every draw here, and the static flags record whether it has been
 * seeded and whether a fixed seed is in force. Each draw goes through gameRandomEngine, which
 * seeds on first use, so callers need no set-up call. Fixing or unfixing the seed reseeds at once.
 */
#include "app/base/GameRandom.h"

#include <chrono>
#include <cstdlib>

namespace {

bool s_fixed = false;
unsigned int s_seed = 0;
bool s_seeded = false;
bool s_randomAtMaximum = false;

GameRandomEngine& engine()
{
    // Built on first call, so code running during another file's static initialisation can already
    // draw.
    static GameRandomEngine e;
    return e;
}

// Nanoseconds of the clock, folded to the seed's width: two launches in
// the same second still start apart.
uint32_t seedFromClock()
{
    const uint64_t now = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    return static_cast<uint32_t>(now ^ (now >> 32));
}

}  // namespace

void GameRandomEngine::seed(result_type seedValue)
{
    // The state is filled by the "minimal standard" multiplier (16807 mod
    // 2^31 - 1, computed without overflow), then 310 draws are let go, as
    // the C library does.
    if (seedValue == 0) seedValue = 1;
    m_state[0] = seedValue;
    int32_t word = static_cast<int32_t>(seedValue);
    for (int i = 1; i < kDegree; ++i) {
        const long hi = word / 127773;
        const long lo = word % 127773;
        // 2^31 - 1 is 127773 * 16807 + 2836, which lets this split form stay within 32 bits. Seed
        // 1 gives hi 0, lo 1 and so 16807 as the second word.
        word = static_cast<int32_t>(16807 * lo - 2836 * hi);
        if (word < 0) word += 2147483647;
        m_state[i] = static_cast<uint32_t>(word);
    }
    m_front = kSeparation;
    m_rear = 0;
    for (int i = 0; i < kDegree * 10; ++i) (*this)();
}

GameRandomEngine::result_type GameRandomEngine::operator()()
{
    // The two indices stay three apart around the ring, and the unsigned sum wraps by design. The
    // shift drops the lowest bit, leaving 31.
    m_state[m_front] += m_state[m_rear];
    const result_type result = m_state[m_front] >> 1;
    if (++m_front == kDegree) m_front = 0;
    if (++m_rear == kDegree) m_rear = 0;
    return result;
}

GameRandomEngine& gameRandomEngine()
{
    if (!s_seeded) {
        engine().seed(s_fixed ? s_seed : seedFromClock());
        s_seeded = true;
    }
    return engine();
}

void seedGameRandom()
{
    if (s_fixed) {
        engine().seed(s_seed);
        s_seeded = true;
    } else {
        // Called only for its first-use seeding; an engine already seeded runs on untouched.
        gameRandomEngine();
    }
}

uint32_t gameRandom()
{
    return gameRandomEngine()();
}

double gameRandomFraction()
{
    return gameRandom() / 2147483648.0;
}

float randomFloat(float min, float max)
{
    if (s_randomAtMaximum) return max;
    return min + (max - min) * ((gameRandom() & 0x7fff) / 32767.0f);
}

int randomIndex(int count)
{
    if (count <= 0) return 0;
    int index = static_cast<int>(randomFloat(0, static_cast<float>(count)));
    // With count 3, masked draw 32767 gives exactly 3.0, which becomes index 2.
    if (index >= count) index = count - 1;
    if (index < 0) index = 0;
    return index;
}

void pinRandomFloatAtMaximum(bool pinned)
{
    s_randomAtMaximum = pinned;
}

void fixGameSeed(unsigned int seed)
{
    s_fixed = true;
    s_seed = seed;
    engine().seed(seed);
    s_seeded = true;
}

void unfixGameSeed()
{
    s_fixed = false;
    engine().seed(seedFromClock());
    s_seeded = true;
}

void seedLaunchRandom(bool seedGiven, unsigned int seed)
{
    if (seedGiven) {
        fixGameSeed(seed);
        std::srand(seed);
    } else {
        std::srand(seedFromClock());
    }
}
