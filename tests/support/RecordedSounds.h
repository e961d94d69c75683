#pragma once
// A game layer whose sounds are recorded instead of played. The game sends
// every sound through a virtual playSound(const char*).

#include <string>
#include <vector>

namespace kelmor_test {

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

protected:
    void playSound(const char* file) override { sounds.push_back(file); }
};

}  // namespace kelmor_test
