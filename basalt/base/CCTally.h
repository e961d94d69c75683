#pragma once
// What a reader skipped or refused of one file, counted by kind: how many
// of each and the name of the first. The reader tells it once the file is
// read, one line a kind, where a line for each thing would flood the log
// (a hostile file can name a thing millions of times). A kind is told
// once: what is counted of it after that (the same file's things made
// again) adds to the count and is not told again.

#include <map>
#include <string>

namespace basalt {

template <typename Kind> class CCTally
{
public:
    // Counts `count` more things of the kind, `name` naming the first of
    // the kind when none was counted before. A count of 0 counts nothing.
    void add(const Kind& kind, const std::string& name, unsigned long long count = 1)
    {
        if (count == 0) return;
        Counted& counted = m_kinds[kind];
        if (counted.count == 0) counted.first = name;
        counted.count += count;
    }

    // Calls tell(kind, count, first) for each kind counted and not told
    // yet, in the kinds' order, and marks it told.
    template <typename Tell> void tell(Tell&& tell)
    {
        for (auto& entry : m_kinds) {
            Counted& counted = entry.second;
            if (counted.told) continue;
            counted.told = true;
            tell(entry.first, counted.count, counted.first);
        }
    }

    void clear() { m_kinds.clear(); }

private:
    struct Counted
    {
        unsigned long long count = 0;
        std::string first;
        bool told = false;
    };
    std::map<Kind, Counted> m_kinds;
};

}  // namespace basalt
