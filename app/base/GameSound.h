#pragma once
// The games' short sound effects, played through the audio facade. A
// listener (a test's recorder) hears the name of every effect asked for,
// whether or not a sound device plays it.

// What hears the effects asked for; installed with setGameSoundListener.
class GameSoundListener
{
public:
    virtual ~GameSoundListener() = default;
    virtual void gameEffectPlayed(const char* name) = 0;
};

// Plays the effect once.
void playGameEffect(const char* name);

// The listener that playGameEffect tells each name it is given (not owned),
// or null for none.
void setGameSoundListener(GameSoundListener* listener);
