#pragma once
// Every game seeds the C random generator with the time as a run starts.
// Tests fix the seed instead, so that a run repeats draw for draw.

#include <random>

// Seeds the C generator: with the fixed seed when one is set, else with
// the current time.
void seedGameRandom();

// The engine that games shuffle with: the library's default engine, which
// seeding the C generator leaves alone. It runs on through the process from
// its default state; a fixed seed seeds it too.
std::default_random_engine& gameShuffleEngine();

// Fixes the seed every later seedGameRandom uses (and seeds at once).
void fixGameSeed(unsigned int seed);
// Back to seeding from the time.
void unfixGameSeed();
