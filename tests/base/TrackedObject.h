#pragma once
// Test objects for the object-model and container tests.

#include "basalt/base/CCObject.h"

#include <vector>

namespace basalt_test {

// Records its tag into a shared log when destroyed, and exposes the
// autorelease count that the pools maintain.
class Tracked : public basalt::CCObject
{
public:
    Tracked(std::vector<int>* log, int tag)
        : m_pLog(log)
        , m_nTag(tag)
    {
    }
    ~Tracked() override
    {
        if (m_pLog) {
            m_pLog->push_back(m_nTag);
        }
    }

    unsigned int autoReleaseCount() const { return m_uAutoReleaseCount; }
    int tag() const { return m_nTag; }

private:
    std::vector<int>* m_pLog;
    int m_nTag;
};

// A copyable object: copies carry the same value (and log) but are new objects.
class CopyableValue : public Tracked
{
public:
    CopyableValue(std::vector<int>* log, int tag)
        : Tracked(log, tag)
        , m_pLogRef(log)
    {
    }

    basalt::CCObject* copyWithZone(basalt::CCZone*) override { return new CopyableValue(m_pLogRef, tag()); }

private:
    std::vector<int>* m_pLogRef;
};

}  // namespace basalt_test
