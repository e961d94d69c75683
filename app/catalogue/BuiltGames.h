#pragma once
// The table of every game of this build. It includes every game, so it
// stands above them all; the process entry (and a test that plays games)
// calls it before the launch, and the launch itself never names it.

// Registers every game of this build (calling it again changes nothing).
void registerBuiltGames();
