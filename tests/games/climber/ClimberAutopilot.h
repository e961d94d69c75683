#pragma once
// Plays the bar climber as a careful player would, one decision a frame:
// keep the bird hovering well below the next group, and send it up through
// the group when the bars it would meet on the way, turning and sliding at
// the speeds they showed since the last frame, leave room for it. Once sent,
// it taps again at every top of a jump until the group is passed.

#include <cmath>
#include <map>

#include "app/base/AppUtils.h"
#include "app/games/climber/Dungeon.h"
#include "app/games/climber/HelloWorld.h"
#include "basalt/sprites/CCSprite.h"

namespace kelmor_test {

class ClimberAutopilot
{
public:
    explicit ClimberAutopilot(HelloWorld* game)
        : m_game(game)
    {
    }

    // Whether to tap now. Called once after every frame.
    bool wantsTap(float dt)
    {
        HelloWorld* g = m_game;
        if (g->dead) return false;
        if (!g->started) return true;
        if (static_cast<size_t>(g->score) >= g->groups.size()) return false;
        Dungeon* target = g->groups[g->score];
        if (g->score != m_targetScore) {
            m_targetScore = g->score;
            m_committed = false;
        }
        const bool falling = g->birdSpeed < 0;
        const float y = g->bird->getPositionY();
        const float gy = target->getPositionY();
        bool tap = false;
        if (falling && (m_committed || y < gy - kHoverDepth)) {
            tap = true;
        } else if (falling && dt > 0 && m_seen.count(target->pipes.empty() ? nullptr : target->pipes.front()) &&
                   wayIsClear(target, dt)) {
            m_committed = true;
            tap = true;
        }
        remember(target);
        return tap;
    }

private:
    static constexpr float kHoverDepth = 300;  // a hover jump tops out 100 below the group
    static constexpr float kMargin = 4;

    struct Seen
    {
        float rotation;
        float x;
    };

    void remember(Dungeon* target)
    {
        m_seen.clear();
        for (DungeonPipe* pipe : target->pipes) m_seen[pipe] = Seen{pipe->getRotation(), pipe->getPositionX()};
        if (target->pipes.empty()) m_seen[nullptr] = Seen{0, 0};
    }

    // A gate's x after tau seconds at velocity v, turning back at the ends
    // of its slide.
    static float gateX(DungeonPipe* pipe, float v, float tau)
    {
        const float lo = pipe->kind == DungeonPipe::kGateLeft ? -430.0f : 320.0f;
        const float travel = 110;
        float d = pipe->getPositionX() - lo + v * tau;
        d = std::fmod(d, 2 * travel);
        if (d < 0) d += 2 * travel;
        if (d > travel) d = 2 * travel - d;
        return lo + d;
    }

    // Taps now and at every top until the bird is past the group: does it
    // stay clear of every bar of the group on the way?
    bool wayIsClear(Dungeon* target, float dt)
    {
        HelloWorld* g = m_game;
        const float radius = g->bird->getContentSize().width / 2 * g->bird->getScale() + kMargin;
        const float gy = target->getPositionY();
        float y = g->bird->getPositionY();
        float v = birdLaunchSpeed;
        bool clear = true;
        for (int frame = 1; frame <= 120 && clear; ++frame) {
            v -= birdGravity * dt;
            y += v * dt;
            if (v < 0) v = birdLaunchSpeed;
            const float tau = frame * dt;
            for (DungeonPipe* pipe : target->pipes) {
                const Seen& was = m_seen[pipe];
                const float omega = (pipe->getRotation() - was.rotation) / dt;
                const float vx = (pipe->getPositionX() - was.x) / dt;
                const float rotation = pipe->getRotation();
                const basalt::CCPoint position = pipe->getPosition();
                pipe->setRotation(rotation + omega * tau);
                if (pipe->kind == DungeonPipe::kGateLeft || pipe->kind == DungeonPipe::kGateRight) {
                    pipe->setPositionX(gateX(pipe, vx, tau));
                }
                const basalt::CCRect box = HelloWorld::barBoundingBox(pipe);
                const bool hit = isCircleHitRotatedRect(basalt::CCPoint(g->bird->getPositionX(), y), box, radius,
                                                        pipe->getRotation());
                pipe->setRotation(rotation);
                pipe->setPosition(position);
                if (hit) {
                    clear = false;
                    break;
                }
            }
            if (y > gy + 130) break;
        }
        return clear;
    }

    HelloWorld* m_game;
    std::map<DungeonPipe*, Seen> m_seen;
    int m_targetScore = -1;
    bool m_committed = false;
};

}  // namespace kelmor_test
