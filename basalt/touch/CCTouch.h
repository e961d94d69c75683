#pragma once
// One finger on the screen, as the GL view reports it.

#include "basalt/base/CCObject.h"
#include "basalt/base/CCGeometry.h"

namespace basalt {

class CCTouch : public CCObject
{
public:
    CCTouch();

    // Current position in GL coordinates (origin bottom left), converted
    // through the shared director's current projection.
    CCPoint getLocation() const;
    CCPoint getPreviousLocation() const;
    CCPoint getStartLocation() const;
    // getLocation() - getPreviousLocation().
    CCPoint getDelta() const;

    // Positions in view coordinates of the design resolution: origin top
    // left, y growing downwards.
    CCPoint getLocationInView() const;
    CCPoint getPreviousLocationInView() const;
    CCPoint getStartLocationInView() const;

    // Stores the slot id and the new current point; the old current point
    // becomes the previous one. The first call also fixes the start point.
    void setTouchInfo(int id, float x, float y);

    // The slot (0 to 4) the GL view gave this finger, not the platform's id.
    int getID() const { return m_nId; }

private:
    int m_nId;
    bool m_startPointCaptured;
    CCPoint m_startPoint;
    CCPoint m_point;
    CCPoint m_prevPoint;
};

// Opaque event type passed along with touches; the GL view passes NULL.
class CCEvent : public CCObject
{
};

}  // namespace basalt
