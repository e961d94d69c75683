#pragma once
// The games' randomness, in one place: one engine for the process, seeded
// once per launch from the clock, so that every launch deals differently,
// and serving every draw a game makes (whole numbers, fractions, floats in
// a range, indices into a table, shuffles). A fixed seed (--seed, the
// tests) takes its place: every game start goes back to it, so that a run
// repeats draw for draw. The engine's own sources of chance (the particle
// systems, the shaders' random value) keep the C generator and take nothing
// from this one; the launch seeds that one too (seedLaunchRandom).

#include <cstdint>

// The additive generator the C library on Linux gives rand(): a seed gives
// the same numbers, 0 to 2^31 - 1, as srand(seed) then rand() would there,
// so that a seeded run draws what it drew when the games used rand(). A
// uniform random bit generator, for the standard shuffles and
// distributions.
class GameRandomEngine
{
public:
    using result_type = uint32_t;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return 0x7fffffff; }

    explicit GameRandomEngine(result_type seedValue = 1) { seed(seedValue); }
    // Seed 0 is taken as 1, as srand takes it.
    void seed(result_type seedValue);
    result_type operator()();

private:
    static const int kDegree = 31;
    static const int kSeparation = 3;
    uint32_t m_state[kDegree];
    int m_front = kSeparation;
    int m_rear = 0;
};

// The start of a game: with a fixed seed the engine starts from it again;
// otherwise it runs on from where it is (seeded from the clock at the first
// draw of the launch).
void seedGameRandom();

// The engine every game draws from, seeded.
GameRandomEngine& gameRandomEngine();

// A whole number from 0 to 2^31 - 1, as rand() gives.
uint32_t gameRandom();
// A fraction from 0 up to (not including) 1: a draw over 2^31.
double gameRandomFraction();

// min + (max - min) x (a draw & 0x7fff) / 32767: both ends reachable.
float randomFloat(float min, float max);

// An index into a table of count entries drawn as randomFloat(0, count)
// truncated. The draw can be count itself; that top end counts as the last
// entry, so the index is always below count. 0 for an empty table.
int randomIndex(int count);

// Tests only: while pinned, randomFloat returns max without drawing, so the
// top end of every range can be reached on purpose.
void pinRandomFloatAtMaximum(bool pinned);

// Fixes the seed every later seedGameRandom uses (and seeds at once).
void fixGameSeed(unsigned int seed);
// The launch, before its first frame: with a seed given (--seed) the games
// start from it and the C generator is seeded with it, so that a seeded run
// sprays the same particles every time; without one the C generator is
// seeded from the clock, so that every launch sprays differently (nothing
// else seeds it, and unseeded it gives every process the same numbers).
void seedLaunchRandom(bool seedGiven, unsigned int seed);
// Back to the clock, as a launch without a fixed seed: the engine is seeded
// from it at once and runs on through later game starts.
void unfixGameSeed();
