#pragma once
// A scheduler target that writes every call it receives into a shared log
// and can run a scripted action from inside any of its callbacks.

#include <functional>
#include <string>
#include <vector>

#include "basalt/base/CCObject.h"
#include "basalt/scheduler/CCScheduler.h"

namespace schedtest {

struct Call
{
    std::string what;  // "<probe>.<callback>" or "<probe>.dead"
    float value;       // dt or elapsed handed to the callback
    int tick;          // the tick it happened in
};

struct Log
{
    std::vector<Call> calls;
    int tick = 0;

    void add(const std::string& what, float value) { calls.push_back({what, value, tick}); }

    // The names of the calls in order, for order checks.
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const Call& c : calls) {
            out.push_back(c.what);
        }
        return out;
    }

    std::vector<std::string> namesInTick(int t) const
    {
        std::vector<std::string> out;
        for (const Call& c : calls) {
            if (c.tick == t) {
                out.push_back(c.what);
            }
        }
        return out;
    }

    void clear() { calls.clear(); }
};

class Probe : public basalt::CCObject
{
public:
    typedef std::function<void(Probe*, float)> Action;

    Probe(Log* log, const std::string& name)
        : m_pLog(log)
        , m_name(name)
    {
    }
    ~Probe() override
    {
        m_pLog->add(m_name + ".dead", 0);
        if (onDestroy) {
            onDestroy(this, 0);
        }
    }

    void update(float dt) override { handle("update", onUpdate, dt); }
    void tick(float elapsed) { handle("tick", onTick, elapsed); }
    void tock(float elapsed) { handle("tock", onTock, elapsed); }
    void tack(float elapsed) { handle("tack", onTack, elapsed); }

    unsigned int refs() const { return retainCount(); }
    const std::string& name() const { return m_name; }

    Action onUpdate, onTick, onTock, onTack, onDestroy;

private:
    void handle(const char* what, const Action& action, float value)
    {
        m_pLog->add(m_name + "." + what, value);
        if (action) {
            action(this, value);
        }
    }

    Log* m_pLog;
    std::string m_name;
};

inline basalt::SEL_SCHEDULE tickSel()
{
    return schedule_selector(Probe::tick);
}
inline basalt::SEL_SCHEDULE tockSel()
{
    return schedule_selector(Probe::tock);
}
inline basalt::SEL_SCHEDULE tackSel()
{
    return schedule_selector(Probe::tack);
}

}  // namespace schedtest
