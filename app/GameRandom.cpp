#include "app/GameRandom.h"

#include <cstdlib>
#include <ctime>

namespace {
bool s_fixed = false;
unsigned int s_seed = 0;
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
}

void unfixGameSeed()
{
    s_fixed = false;
}
