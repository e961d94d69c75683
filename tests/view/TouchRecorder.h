/*
 * Keeps a log of touch callbacks so that a test can compare it afterwards. Each of the four
 * delegate methods passes its phase name and touch set to one private method, which turns the set
 * into a slot-sorted call and appends it to a public list. Tests read that list directly for
 * positions and touch objects, or through the text summary for phases and slots.
 */
#pragma once
// Records what a GL view hands to its touch delegate.

#include <string>
#include <vector>

#include "basalt/base/CCSet.h"
#include "basalt/touch/CCTouch.h"
#include "basalt/touch/CCTouchDispatcher.h"

namespace basalt {
namespace test {

struct TouchCall
{
    std::string phase;  // "began", "moved", "ended", "cancelled"
    struct Entry
    {
        int slot;
        float x, y;
        // A plain pointer with no retain, kept so that tests can compare touch identity across
        // calls.
        CCTouch* touch;
    };
    std::vector<Entry> touches;  // by ascending slot
};

class TouchRecorder : public EGLTouchDelegate
{
public:
    void touchesBegan(CCSet* s, CCEvent*) override { record("began", s); }
    void touchesMoved(CCSet* s, CCEvent*) override { record("moved", s); }
    void touchesEnded(CCSet* s, CCEvent*) override { record("ended", s); }
    void touchesCancelled(CCSet* s, CCEvent*) override { record("cancelled", s); }

    std::vector<TouchCall> calls;

    // "began 0 1 2" style summary of every call.
    std::vector<std::string> summary() const
    {
        std::vector<std::string> out;
        for (const TouchCall& c : calls) {
            std::string line = c.phase;
            for (const TouchCall::Entry& e : c.touches) line += " " + std::to_string(e.slot);
            out.push_back(line);
        }
        return out;
    }

private:
    void record(const char* phase, CCSet* s)
    {
        TouchCall call;
        call.phase = phase;
        for (CCSetIterator it = s->begin(); it != s->end(); ++it) {
            CCTouch* t = static_cast<CCTouch*>(*it);
            // The position is copied now because the same touch object is reported again, with new
            // coordinates, on later moves.
            call.touches.push_back({t->getID(), t->getLocationInView().x, t->getLocationInView().y, t});
        }
        std::sort(call.touches.begin(), call.touches.end(),
                  [](const TouchCall::Entry& a, const TouchCall::Entry& b) { return a.slot < b.slot; });
        calls.push_back(call);
    }
};

}  // namespace test
}  // namespace basalt
