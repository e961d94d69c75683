#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SchedulerProbe.h"
#include "basalt/scheduler/CCScheduler.h"

namespace schedtest {

// A scheduler of its own and probes owned by the test. Probes handed over
// with drop() live only as long as the scheduler holds them.
class SchedulerTest : public ::testing::Test
{
protected:
    void SetUp() override { sched = new basalt::CCScheduler(); }

    void TearDown() override
    {
        if (sched) {
            sched->release();
        }
        for (Probe* p : owned) {
            p->release();
        }
    }

    Probe* probe(const std::string& name)
    {
        Probe* p = new Probe(&log, name);
        owned.push_back(p);
        return p;
    }

    // Gives up the test's reference: the scheduler's is then the last one.
    void drop(Probe* p)
    {
        owned.erase(std::find(owned.begin(), owned.end(), p));
        p->release();
    }

    // Runs ticks numbered from the current log tick on.
    void run(int ticks, float dt)
    {
        for (int i = 0; i < ticks; ++i) {
            sched->update(dt);
            ++log.tick;
        }
    }

    basalt::CCScheduler* sched = nullptr;
    Log log;
    std::vector<Probe*> owned;
};

}  // namespace schedtest
