/*
 * Keeps the seed choice for the C generator and a separate shuffle engine, which seedGameRandom
 * never touches.
 */
#include "app/GameRandom.h"

#include <cstdlib>
#include <ctime>

namespace {
bool s_fixed = false;
unsigned int s_seed = 0;
std::default_random_engine s_shuffle;
}  // namespace

void seedGameRandom()
{
    srand(s_fixed ? s_seed : static_cast<unsigned int>(time(nullptr)));
}

void fixGameSeed(unsigned int seed)
{
    s_fixed = true;
    s_seed = seed;
    srand(seed);
    s_shuffle.seed(seed);
}

void unfixGameSeed()
{
    // Neither generator is reseeded here; the time counts from the next seedGameRandom.
    s_fixed = false;
}

std::default_random_engine& gameShuffleEngine()
{
    return s_shuffle;
}
