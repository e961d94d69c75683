/*
 * Turns made-up touches into calls on a view's touch handlers, keeping a list of those still down.
 * Single-touch calls become one-point lists, and both forms go through report, which updates the
 * list before it calls the view. That list lets releaseAll cancel whatever remains.
 */
#include "SyntheticTouch.h"

#include <algorithm>

#include "basalt/view/CCEGLViewProtocol.h"

namespace basalt {
namespace test {

SyntheticTouches::SyntheticTouches(CCEGLViewProtocol* view)
    : m_view(view)
{
}

SyntheticTouches::~SyntheticTouches()
{
    // The view must outlive this object if touches are still down, since they are cancelled
    // through its pointer.
    releaseAll();
}

void SyntheticTouches::begin(int id, float x, float y)
{
    report(kBegin, {{id, x, y}});
}
void SyntheticTouches::move(int id, float x, float y)
{
    report(kMove, {{id, x, y}});
}
void SyntheticTouches::end(int id, float x, float y)
{
    report(kEnd, {{id, x, y}});
}
void SyntheticTouches::cancel(int id, float x, float y)
{
    report(kCancel, {{id, x, y}});
}

void SyntheticTouches::tap(int id, float x, float y)
{
    begin(id, x, y);
    end(id, x, y);
}

void SyntheticTouches::begin(const std::vector<Point>& points)
{
    report(kBegin, points);
}
void SyntheticTouches::move(const std::vector<Point>& points)
{
    report(kMove, points);
}
void SyntheticTouches::end(const std::vector<Point>& points)
{
    report(kEnd, points);
}
void SyntheticTouches::cancel(const std::vector<Point>& points)
{
    report(kCancel, points);
}

void SyntheticTouches::releaseAll()
{
    if (!m_down.empty()) {
        // Copied because report erases from m_down while it walks the points it was given.
        std::vector<Point> still = m_down;
        report(kCancel, still);
    }
}

void SyntheticTouches::report(Phase phase, const std::vector<Point>& points)
{
    std::vector<int> ids;
    std::vector<float> xs, ys;
    for (const Point& p : points) {
        ids.push_back(p.id);
        xs.push_back(p.x);
        ys.push_back(p.y);
        // The last position is kept for a later cancel: begin 7 at (10, 20), move it to (30, 40),
        // and releaseAll cancels it at (30, 40). Moves and ends of an unknown id leave the list
        // alone but still reach the view.
        auto it = std::find_if(m_down.begin(), m_down.end(), [&](const Point& d) { return d.id == p.id; });
        if (phase == kBegin && it == m_down.end()) {
            m_down.push_back(p);
        } else if ((phase == kEnd || phase == kCancel) && it != m_down.end()) {
            m_down.erase(it);
        } else if (it != m_down.end()) {
            *it = p;
        }
    }
    int n = static_cast<int>(points.size());
    int* pIds = ids.empty() ? nullptr : ids.data();
    float* pXs = xs.empty() ? nullptr : xs.data();
    float* pYs = ys.empty() ? nullptr : ys.data();
    switch (phase) {
    case kBegin: m_view->handleTouchesBegin(n, pIds, pXs, pYs); break;
    case kMove: m_view->handleTouchesMove(n, pIds, pXs, pYs); break;
    case kEnd: m_view->handleTouchesEnd(n, pIds, pXs, pYs); break;
    case kCancel: m_view->handleTouchesCancel(n, pIds, pXs, pYs); break;
    }
}

}  // namespace test
}  // namespace basalt
