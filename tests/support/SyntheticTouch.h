#pragma once
// Touches made up by a test, fed to a GL view through its touch entry points
// exactly as the platform view feeds them: platform ids and frame pixels with
// the origin at the top left.

#include <vector>

namespace basalt {
class CCEGLViewProtocol;

namespace test {

class SyntheticTouches
{
public:
    struct Point
    {
        int id;
        float x;
        float y;
    };

    explicit SyntheticTouches(CCEGLViewProtocol* view);
    // Cancels every touch still down, so the next test starts with free slots.
    ~SyntheticTouches();

    void begin(int id, float x, float y);
    void move(int id, float x, float y);
    void end(int id, float x, float y);
    void cancel(int id, float x, float y);
    // Begin and end at the same place.
    void tap(int id, float x, float y);

    // One report carrying several touches.
    void begin(const std::vector<Point>& points);
    void move(const std::vector<Point>& points);
    void end(const std::vector<Point>& points);
    void cancel(const std::vector<Point>& points);

    // Cancels every touch this helper began and has not ended.
    void releaseAll();
    // Ids down now, as far as this helper knows.
    const std::vector<Point>& down() const { return m_down; }

private:
    enum Phase {
        kBegin,
        kMove,
        kEnd,
        kCancel
    };
    void report(Phase phase, const std::vector<Point>& points);

    CCEGLViewProtocol* m_view;
    std::vector<Point> m_down;
};

}  // namespace test
}  // namespace basalt
