/*
 * Moves a grass blade's bend with a damped spring. A pushed blade is driven towards an angle equal
 * to the push strength while its axis turns with the push; a released one swings back to zero. The
 * blade record carries angle, velocity, axis, last push and last update time from one call to the
 * next.
 */
#include "engine/graphic/pipeline/SRoseBladeSpring.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/sceneapi/SRoseBill.h"

namespace
{
constexpr float STIFFNESS = 20.0f;
constexpr float DAMPING = 1.5f;
constexpr float REST = 1e-4f;
constexpr float DIRECTION_TINY = 1e-8f;
constexpr float AXIS_RATE = 7.0f;
constexpr float PUSH_BOOST = 20.0f;
constexpr float MAX_BOOST = 0.2f;

// One spring step towards `target`.
void Step(STerrainBlade& blade, float target, float dt)
{
    // From rest with target 1 and dt 0.1, a is 20, the angle becomes 0.1 and the velocity 2 * 0.85
    // = 1.7.
    const float a = STIFFNESS * (target - blade.angle);
    blade.angle += dt * blade.velocity + dt * dt * a * 0.5f;
    blade.angle =
        std::min(std::max(blade.angle, -SRoseBladeSpring::MAX_ANGLE), SRoseBladeSpring::MAX_ANGLE);
    blade.velocity = (blade.velocity + dt * a) * (1.0f - DAMPING * dt);
}

void WriteBend(const STerrainBlade& blade, float* bend)
{
    bend[0] = blade.axis.x;
    bend[1] = blade.axis.y;
    bend[2] = blade.axis.z;
    bend[3] = blade.angle;
}

void StepPushed(STerrainBlade& blade, const SVector3& push, float dt)
{
    const float length = std::sqrt(push.x * push.x + push.y * push.y + push.z * push.z);
    const float strength = std::min(length, 1.0f);
    // A growing push gets extra time so that the blade reacts quickly: rising from 0 to 1 with dt
    // 0.01 adds 0.01 * 20 = 0.2, for a step of 0.21.
    if (blade.lastPush < strength)
        dt += std::min(dt * (strength - blade.lastPush) * PUSH_BOOST, MAX_BOOST);
    blade.lastPush = strength;
    Step(blade, strength, dt);
    const SVector3 direction = length < DIRECTION_TINY
                                   ? SVector3::ZERO
                                   : SVector3{push.x / length, push.y / length, push.z / length};
    // The axis turns towards up x direction.
    const SVector3 target{direction.z, 0.0f, -direction.x};
    const float fraction = std::min(std::max(AXIS_RATE * dt, 0.0f), 1.0f);
    blade.axis.x += (target.x - blade.axis.x) * fraction;
    blade.axis.y += (target.y - blade.axis.y) * fraction;
    blade.axis.z += (target.z - blade.axis.z) * fraction;
}
} // namespace

namespace SRoseBladeSpring
{
void Update(STerrainBlade& blade, const SVector3& push, int32_t pushed, float now, float* bend)
{
    const float dt = std::min(now - blade.lastUpdate, MAX_STEP);
    blade.lastUpdate = now;
    if (pushed != 0)
    {
        StepPushed(blade, push, dt);
        WriteBend(blade, bend);
        return;
    }
    // Forgotten on release, so the next push counts as growing from zero.
    blade.lastPush = 0.0f;
    if (blade.angle == 0.0f && blade.velocity == 0.0f)
    {
        bend[0] = 1.0f;
        bend[1] = 0.0f;
        bend[2] = 0.0f;
        bend[3] = 0.0f;
        return;
    }
    Step(blade, 0.0f, dt);
    WriteBend(blade, bend);
    // Tested after the bend is written: this call still outputs the last small angle, and the next
    // unpushed one outputs the exact rest.
    if (blade.angle * blade.angle + blade.velocity * blade.velocity < REST)
    {
        blade.angle = 0.0f;
        blade.velocity = 0.0f;
    }
}
} // namespace SRoseBladeSpring
