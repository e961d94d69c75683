#pragma once
// The effects and the music open their own devices; when none can be
// opened the player is told once, whichever of them finds out first.

// Logs "no sound device: running without sound", once per process.
void reportNoSoundDevice();
