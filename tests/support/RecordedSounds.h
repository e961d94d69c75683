#pragma once
// A game layer that keeps the names of the sound effects asked for while it
// lives. A game plays every effect through playGameEffect, whose listener
// (the harness's) hands each name to every recorded layer alive.

#include <algorithm>
#include <string>
#include <vector>

namespace kelmor_test {

// The sound lists of the recorded layers alive.
inline std::vector<std::vector<std::string>*>& liveSoundLists()
{
    static std::vector<std::vector<std::string>*> lists;
    return lists;
}

// Adds the effect to every list alive (the harness's listener calls it).
inline void recordEffectInLiveLists(const char* name)
{
    for (std::vector<std::string>* list : liveSoundLists()) list->push_back(name);
}

template <class Game> class Recorded : public Game
{
public:
    std::vector<std::string> sounds;
    int count(const std::string& name) const
    {
        int n = 0;
        for (const std::string& s : sounds) n += s == name;
        return n;
    }

    Recorded() { liveSoundLists().push_back(&sounds); }
    ~Recorded() override
    {
        std::vector<std::vector<std::string>*>& lists = liveSoundLists();
        lists.erase(std::remove(lists.begin(), lists.end(), &sounds), lists.end());
    }
};

}  // namespace kelmor_test
