#pragma once
// The games' short sound effects, played through the audio facade. A
// listener (set by tests) hears the name of every effect asked for, whether
// or not a sound device plays it.

#include <functional>

// Plays the effect once.
void playGameEffect(const char* name);

// Called with each name playGameEffect is given; an empty function removes
// the listener.
void setGameEffectListener(std::function<void(const char*)> listener);
