// The window's timed animations: the per-step driver; the animations that ease a value along a
// curve or decelerate it (alpha fading, auto fade in/out, scaling, transform scaling and
// rotation, auto moving); and those that step in whole units or by a motion law (auto resize,
// to-and-fro, auto area, blow-up, shake).
#include "ui/third/cegui/anim/PhysicMethodManager.h"
#include "ui/third/cegui/anim/QuadraticInterpolation.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>

namespace CEGUI
{
namespace
{
// Differences at or below this count as none: the animation ends at once.
constexpr float NEGLIGIBLE = 0.0001f;
// At this UI quality level windows with automatic motion control skip to their animations'
// ends.
constexpr uint QUICK_MOTION_QUALITY = 3;
// The step that takes every animation after auto moving to its end.
constexpr float QUICK_MOTION_STEP = 999.0f;
// The distance from the target below which scaling decelerates.
constexpr float SCALING_BRAKE_DISTANCE = 0.1f;
// The deceleration the scaling uses when it enters the braking distance within a step.
constexpr float SCALING_BRAKE_DECELERATION = -20.0f;
// Alpha levels at which a finished fade counts as faded in or faded out.
constexpr float FADED_IN_ALPHA = 0.9f;
// A fade that ends between the two levels counts as neither, so an auto fade then stays flagged
// without moving on to its hold or its end.
constexpr float FADED_OUT_ALPHA = 0.1f;
// Degrees to turns, in the precision the rotation reduction uses.
constexpr float TURNS_PER_DEGREE = 0.0027777778f;

bool isNegligible(float value)
{
    // A NaN fails the comparison and so counts as a real difference.
    return std::fabs(value) <= NEGLIGIBLE;
}

// `degrees` less its whole turns (truncated toward zero).
float reduceTurns(float degrees)
{
    // The cast drops the fraction of the turn count, so the result keeps the sign of the input:
    // 450 is 1.25 turns and gives 90, -450 gives -90.
    return degrees - static_cast<float>(static_cast<int>(degrees * TURNS_PER_DEGREE) * 360);
}

// `position` in pixels of a parent of `parentSize`.
Vector2 pixelPoint(const UVector2& position, const Size& parentSize)
{
    // Scale is a fraction of the parent and offset is in pixels: scale 0.5 with offset 10 in a
    // parent 800 wide gives 410.
    return Vector2(position.d_x.d_scale * parentSize.d_width + position.d_x.d_offset,
                   position.d_y.d_scale * parentSize.d_height + position.d_y.d_offset);
}

// Sizes of the auto resize are kept in hundredths of a pixel.
constexpr float HUNDREDTHS = 100.0f;
// The auto area counts time in 1/1024 s.
constexpr float AREA_TICKS_PER_SECOND = 1024.0f;

// `value` clamped into 32 bits (NaN: 0); the animations take their numbers from scripts.
int32_t saturated(double value)
{
    // A NaN is the one value that differs from itself. It has to be caught first, because it would
    // fail both range tests below and reach the cast.
    if (!(value == value))
        return 0;
    // The range is tested before the cast because converting an out-of-range double to an integer
    // is undefined. A double holds both 32-bit limits exactly.
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// `value` rounded to an integer, halves away from zero.
int32_t nearest(float value)
{
    return saturated(std::round(static_cast<double>(value)));
}

// `value` truncated toward zero.
int32_t truncated(float value)
{
    return saturated(std::trunc(static_cast<double>(value)));
}

// One axis of the auto resize, in hundredths of a pixel: the target when it is less than a
// step away, else one step toward it.
UDim resizeStep(int64_t current, int64_t target, int64_t step, const UDim& targetSize,
                bool& reached)
{
    // The step must be positive, or the target would never count as reached. With current 10000,
    // target 10250 and step 100 the calls give 10100, then 10200, and then, with 50 left, the
    // target. A distance of exactly one step still takes a normal step, and the next call finds
    // distance 0.
    reached = std::llabs(target - current) < step;
    // The caller's own size is returned, so the finished window keeps its part relative to the
    // parent; the sizes on the way are plain pixels with scale 0.
    if (reached)
        return targetSize;
    // Not being reached with a positive step means the two values differ, so the other branch
    // always has a target below the current value.
    const int64_t next = target - current >= 1 ? current + step : current - step;
    return UDim(0.0f, static_cast<float>(next) / HUNDREDTHS);
}

// An area's edges in whole parent pixels.
struct PixelEdges
{
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// The far edges are the rounded near edge plus the rounded size, so the pixel size does not depend
// on where the area lies. Left 10.4 and width 20.4 give 10 and 30, where rounding the right edge
// itself (30.8) would give 31.
PixelEdges pixelEdges(const URect& area, const Size& parentSize)
{
    const Vector2 position = pixelPoint(area.d_min, parentSize);
    const UDim width = area.getWidth();
    const UDim height = area.getHeight();
    const int32_t left = nearest(position.d_x);
    const int32_t top = nearest(position.d_y);
    const int64_t pixelWidth = nearest(width.d_scale * parentSize.d_width + width.d_offset);
    const int64_t pixelHeight = nearest(height.d_scale * parentSize.d_height + height.d_offset);
    // The 64-bit width and height make these sums 64-bit too, so they cannot overflow before they
    // are clamped.
    return PixelEdges{left, top, saturated(static_cast<double>(left + pixelWidth)),
                      saturated(static_cast<double>(top + pixelHeight))};
}

// The edge `ticks` of `duration` on its way from `from` to `to`, in the integer steps of the
// auto area: S + ((e * (((T - S) * 1024) / duration)) >> 10). Wide intermediates keep the
// arithmetic defined where 32 bits would overflow; the shift rounds toward minus infinity.
float edgeAt(int32_t from, int32_t to, int64_t ticks, int64_t duration)
{
    // The duration must be above zero, which stepAutoArea checks. From 0 to 100 in 1024 ticks
    // gives 100 per tick; at tick 512 the product is 51200 and the edge is at 50. As ticks stay
    // below the duration, the product stays within the full distance times 1024 and fits 64 bits.
    const int64_t perTick = (static_cast<int64_t>(to) - from) * 1024 / duration;
    const int64_t moved = ticks * perTick;
    // Integer division truncates toward zero, so negative values are rounded down by hand: -1
    // gives -1, -1024 gives -1 and -1025 gives -2.
    const int64_t shifted = moved >= 0 ? moved / 1024 : -((-moved + 1023) / 1024);
    return static_cast<float>(saturated(static_cast<double>(from + shifted)));
}

// `motion` from rest at 0 over `distance` in `duration`: accelerating for half the time,
// braking for the other half.
void startSymmetricMotion(PhysicParam& motion, double distance, double duration)
{
    // The whole parameter block is replaced, so nothing of a previous leg, such as its finished
    // mark, carries over into the new one.
    motion = PhysicParam();
    // Half the distance is covered in half the time, d/2 = a(T/2)²/2, hence a = 4d/T². Distance
    // 0.5 in 1 s needs an acceleration of 2. A duration of zero or less gets 0 instead of a
    // division by zero.
    motion.d_acceleration = duration > 0.0 ? 4.0 * distance / (duration * duration) : 0.0;
    motion.d_distance = distance;
    motion.d_duration = duration;
    motion.d_symmetric = true;
}
} // namespace

// ---- Motion bookkeeping ---------------------------------------------------------------------

void Window::beginMotion(uint32 flag)
{
    // The flag is what makes updateMotion run the matching step. It is set even when there is no
    // System to register with.
    d_motionFlags |= flag;
    if (System* system = System::getSingletonPtr())
        system->addAnimatedWindow(this, flag);
}

void Window::endMotion(uint32 flag)
{
    // Clearing a flag that is not set changes nothing, so callers may end an animation without
    // asking whether it runs. The System is told in either case.
    d_motionFlags &= ~flag;
    if (System* system = System::getSingletonPtr())
        system->removeAnimatedWindow(this, flag);
}

void Window::fireWindowEvent(int id)
{
    WindowEventArgs args(this);
    fireEvent(id, args);
}

// ---- The step -------------------------------------------------------------------------------

void Window::updateMotion(float elapsed)
{
    // The step methods use d_motion without testing it, so this check covers them all.
    if (!d_motion)
        return;
    // Dividing by the game speed undoes its effect on the elapsed time: at speed 2 a step of 0.2
    // becomes 0.1. A speed of zero skips the division.
    const System* system = System::getSingletonPtr();
    // A window that does not follow the game speed runs in real time.
    if (!inheritsSpeed() && system && system->getGameSpeed() > 0.0f)
        elapsed /= system->getGameSpeed();
    // This comes before the quick motion replaces the elapsed time, so auto moving keeps its real
    // duration at every quality level.
    if (d_motionFlags & MF_AUTO_MOVING)
        stepAutoMoving(elapsed);
    // The replaced time applies to every step below. The flags are tested one by one after this,
    // so an animation started by an earlier step or its event handler can still take its first
    // step in the same update.
    if (system && system->getUIQualityLevel() >= QUICK_MOTION_QUALITY && d_autoCtrlMotion)
        elapsed = QUICK_MOTION_STEP;
    if (d_motionFlags & MF_ALPHA_FADING)
        stepAlphaFading(elapsed);
    if (d_motionFlags & MF_SCALING)
        stepScaling(elapsed);
    if (d_motionFlags & MF_TRANSFORM_SCALING)
        stepTransformScaling(elapsed);
    if (d_motionFlags & MF_TRANSFORM_ROTATION)
        stepTransformRotation(elapsed);
    if (d_motionFlags & MF_AUTO_RESIZE)
        stepAutoResize(elapsed);
    if (d_motionFlags & MF_TO_AND_FRO)
        stepAutoToAndFro(elapsed);
    // Running after the alpha fading lets this step see a fade-in that finished in the same
    // update. A fade-out it starts itself first moves in the next update.
    if (d_motionFlags & MF_AUTO_FADE_IN_OUT)
        stepAutoFadeInOut(elapsed);
    if (d_motionFlags & MF_AUTO_AREA)
        stepAutoArea(elapsed);
    if (d_motionFlags & MF_BLOW_UP)
        stepBlowUp(elapsed);
    if (d_motionFlags & MF_SHAKE)
        stepAutoShake(elapsed);
}

// ---- Alpha fading and auto fade in/out ------------------------------------------------------

void Window::startAlphaFading(float alpha, float duration, CurveType curve)
{
    // This must come before d_motion is used, which can still be null on a window that has not
    // been animated. The other start methods keep the same order.
    checkWindowMotion();
    d_motion->alphaCurve.Init(d_alpha, alpha, duration, curve);
    beginMotion(MF_ALPHA_FADING);
}

void Window::stopAlphaFading()
{
    // The alpha stays where the fade had brought it, and no finished event is fired.
    endMotion(MF_ALPHA_FADING);
}

void Window::stepAlphaFading(float elapsed)
{
    SCurveInterpolation<float>& curve = d_motion->alphaCurve;
    if (curve.Interpolation(elapsed))
    {
        // A target outside 0 to 1 is accepted by the curve but must not reach setAlpha, so the
        // value is clamped here.
        const float alpha = std::max(std::min(curve.d_current, 1.0f), 0.0f);
        if (alpha != d_alpha)
            setAlpha(alpha);
    }
    // The end is tested apart from the result of Interpolation, so it is handled whether or not
    // that call gave a new value. The flag is cleared before the event: a handler that starts
    // another fade sets it again, and clearing it afterwards would kill that new fade.
    if (!curve.d_running)
    {
        endMotion(MF_ALPHA_FADING);
        WindowEventArgs args(this);
        onAlphaFadingFinished(args);
    }
}

void Window::onAlphaFadingFinished(WindowEventArgs& e)
{
    fireEvent(EventAlphaFadingFinished, e);
    // The same finish serves plain fades and both legs of an auto fade; a plain fade is done here.
    // The flags are read after the event, so a change made by its handler counts.
    if (!(d_motionFlags & MF_AUTO_FADE_IN_OUT) || !d_motion)
        return;
    if (d_alpha > FADED_IN_ALPHA)
    {
        // This opens the hold phase, which stepAutoFadeInOut counts.
        d_motion->autoFadeReachedFull = true;
    }
    else if (d_alpha < FADED_OUT_ALPHA)
    {
        endMotion(MF_AUTO_FADE_IN_OUT);
        WindowEventArgs args(this);
        onAutoFadeInOutFinished(args);
    }
}

void Window::onAutoFadeInOutFinished(WindowEventArgs& e)
{
    fireEvent(EventAutoFadeInOutFinished, e);
}

void Window::startAutoFadeInOut(float fadeTime, float holdTime)
{
    checkWindowMotion();
    d_motion->autoFadeReachedFull = false;
    // Times are kept in whole hundredths of a second: 1.5 s becomes 150.
    d_motion->fadeTime = static_cast<int32_t>(fadeTime * 100.0f);
    d_motion->holdTime = static_cast<int32_t>(holdTime * 100.0f);
    d_motion->held = 0;
    beginMotion(MF_AUTO_FADE_IN_OUT);
    // Both flags are now set: the alpha fading does the visible work and the auto fade only
    // sequences it. The fade-in starts from the current alpha, not from zero.
    startAlphaFading(1.0f, fadeTime, CURVE_LINEAR);
}

void Window::stepAutoFadeInOut(float elapsed)
{
    // The hold counts only once the fade-in has finished.
    if (!d_motion->autoFadeReachedFull)
        return;
    // The test precedes the counting, so a hold time of zero starts the fade-out on the first step
    // after the window is full.
    if (d_motion->held >= d_motion->holdTime)
    {
        // Without this reset the following steps would pass the check above and restart the
        // fade-out each time.
        d_motion->autoFadeReachedFull = false;
        startAlphaFading(0.0f, static_cast<float>(d_motion->fadeTime) / 100.0f, CURVE_LINEAR);
    }
    else
    {
        d_motion->held += static_cast<int32_t>(elapsed * 100.0f);
    }
}

// ---- Scaling --------------------------------------------------------------------------------

void Window::startScaling(float target, float speed)
{
    // This call also makes sure d_motion exists, so it has to stay ahead of the next line.
    setScalingSpeed(speed);
    d_motion->scalingTarget = target;
    beginMotion(MF_SCALING);
}

void Window::setScalingSpeed(float speed)
{
    checkWindowMotion();
    d_motion->scalingSpeed = speed;
    // Braking from speed v to rest over the distance d takes v²/(2d); with d = 0.1 that is v²/0.2,
    // negative because it slows down. Speed 2 gives -20. The divisor therefore belongs to
    // SCALING_BRAKE_DISTANCE and has to change with it.
    d_motion->scalingDeceleration = speed * speed / -0.2f;
}

float Window::getScalingSpeed() const
{
    return d_motion ? d_motion->scalingSpeed : 0.0f;
}

void Window::stopScaling()
{
    endMotion(MF_SCALING);
}

void Window::stepScaling(float elapsed)
{
    const float current = d_scale;
    const float target = d_motion->scalingTarget;
    // These are references: braking changes the stored values for the next step. getScalingSpeed
    // thus reports the momentary speed while the scaling brakes, and 0 once it has run out.
    float& speed = d_motion->scalingSpeed;
    float& deceleration = d_motion->scalingDeceleration;
    const float distance = std::fabs(current - target);
    float step = 0.0f;
    if (distance > SCALING_BRAKE_DISTANCE)
    {
        const float beforeBrake = distance - SCALING_BRAKE_DISTANCE;
        if (beforeBrake / speed < elapsed)
        {
            // The step enters the braking distance: full speed up to it, braking after.
            const float braking = elapsed - beforeBrake / speed;
            deceleration = SCALING_BRAKE_DECELERATION;
            // The braking law here is fixed: it enters at speed 2 with deceleration 20 and comes
            // to rest after 0.1 s and a distance of 0.1. With distance 0.3, speed 2 and a step of
            // 0.15, the first 0.2 takes 0.1 s, leaving 0.05 s of braking: the step is 0.2 + 0.1 -
            // 0.025 = 0.275 and the speed drops to 1.
            step = beforeBrake + 2.0f * braking - 10.0f * braking * braking;
            speed = 2.0f - 20.0f * braking;
        }
        else
        {
            step = speed * elapsed;
        }
    }
    else
    {
        // The distance uses the speed at the beginning of the step, so it must be computed before
        // the speed is lowered.
        step = speed * elapsed + deceleration * elapsed * elapsed / 2.0f;
        speed = speed + deceleration * elapsed;
    }
    bool reached = false;
    // Once the speed has run out the window would never arrive, so the rest is taken in one go. A
    // scaling started with speed 0 jumps to its target this way.
    if (speed <= 0.0f)
    {
        speed = 0.0f;
        step = distance;
        reached = true;
    }
    const bool decreasing = current > target;
    const float next = decreasing ? current - step : current + step;
    // The flag is needed besides the comparison, because a step of exactly the remaining distance
    // lands on the target without passing it.
    if (reached || (decreasing ? next < target : next > target))
    {
        // The target itself is set rather than the computed value, so neither overshoot nor
        // rounding remains.
        setScale(target);
        endMotion(MF_SCALING);
        fireWindowEvent(EventScalingFinished);
        return;
    }
    setScale(next);
}

// ---- Transform scaling and rotation ---------------------------------------------------------

void Window::startTransformScaling(float scale, float duration, CurveType curve)
{
    // Both axes go to the same scale, and z is brought back to 1.
    const Vector3 target(scale, scale, 1.0f);
    checkWindowMotion();
    if (isNegligible(d_transformScale.d_x - target.d_x) &&
        isNegligible(d_transformScale.d_y - target.d_y) &&
        isNegligible(d_transformScale.d_z - target.d_z))
    {
        // A scaling already under way has to be ended, or it would carry the window away from the
        // scale just asked for. The event is fired all the same, so whoever waits for it is not
        // left hanging.
        endMotion(MF_TRANSFORM_SCALING);
        fireWindowEvent(EventTransformScalingFinished);
        return;
    }
    if (duration <= NEGLIGIBLE)
    {
        endMotion(MF_TRANSFORM_SCALING);
        setTransformScale(target.d_x, target.d_y, target.d_z);
        fireWindowEvent(EventTransformScalingFinished);
        return;
    }
    // The curve begins at the current scale, so a restart in mid-animation goes on without a jump.
    d_motion->transformScaleCurve.Init(d_transformScale, target, duration, curve);
    beginMotion(MF_TRANSFORM_SCALING);
}

void Window::startTransformDeltaScale(float dx, float dy, float duration, CurveType curve)
{
    // The deltas count from the scale at this moment, even if an earlier scaling is still running;
    // z keeps its value.
    const Vector3 target(d_transformScale.d_x + dx, d_transformScale.d_y + dy,
                         d_transformScale.d_z);
    checkWindowMotion();
    if (isNegligible(dx) && isNegligible(dy))
    {
        endMotion(MF_TRANSFORM_SCALING);
        fireWindowEvent(EventTransformScalingFinished);
        return;
    }
    if (duration <= NEGLIGIBLE)
    {
        endMotion(MF_TRANSFORM_SCALING);
        setTransformScale(target.d_x, target.d_y, target.d_z);
        fireWindowEvent(EventTransformScalingFinished);
        return;
    }
    d_motion->transformScaleCurve.Init(d_transformScale, target, duration, curve);
    beginMotion(MF_TRANSFORM_SCALING);
}

void Window::startTransformScalingX(float x, float duration, CurveType curve)
{
    // One axis is expressed as a delta with 0 for the other: x 1.5 from 1.2 is a delta of 0.3.
    // Both axes share one curve, so starting this during a scaling of y halts y where it is.
    startTransformDeltaScale(x - d_transformScale.d_x, 0.0f, duration, curve);
}

void Window::startTransformScalingY(float y, float duration, CurveType curve)
{
    startTransformDeltaScale(0.0f, y - d_transformScale.d_y, duration, curve);
}

void Window::stopTransformScaling()
{
    endMotion(MF_TRANSFORM_SCALING);
}

void Window::stepTransformScaling(float elapsed)
{
    SCurveInterpolation<Vector3>& curve = d_motion->transformScaleCurve;
    if (curve.Interpolation(elapsed))
        setTransformScale(curve.d_current.d_x, curve.d_current.d_y, curve.d_current.d_z);
    if (!curve.d_running)
    {
        endMotion(MF_TRANSFORM_SCALING);
        fireWindowEvent(EventTransformScalingFinished);
    }
}

void Window::startTransformRotation(float dx, float dy, float dz, float duration, CurveType curve)
{
    // A turn of nothing returns without an event and leaves a rotation that is already running
    // alone.
    if (isNegligible(dx) && isNegligible(dy) && isNegligible(dz))
        return;
    checkWindowMotion();
    // The target is not reduced, so more than a full turn is really turned: 720 from 30 runs up to
    // 750, passing through two whole turns.
    const Vector3 target(d_transformRotation.d_x + dx, d_transformRotation.d_y + dy,
                         d_transformRotation.d_z + dz);
    d_motion->transformRotationCurve.Init(d_transformRotation, target, duration, curve);
    beginMotion(MF_TRANSFORM_ROTATION);
}

void Window::startAutozXRotation(float dx, float duration, CurveType curve)
{
    startTransformRotation(dx, 0.0f, 0.0f, duration, curve);
}

void Window::startAutozYRotation(float dy, float duration, CurveType curve)
{
    startTransformRotation(0.0f, dy, 0.0f, duration, curve);
}

void Window::startAutozZRotation(float dz, float duration, CurveType curve)
{
    startTransformRotation(0.0f, 0.0f, dz, duration, curve);
}

void Window::stopTransformRotation()
{
    endMotion(MF_TRANSFORM_ROTATION);
}

void Window::stepTransformRotation(float elapsed)
{
    SCurveInterpolation<Vector3>& curve = d_motion->transformRotationCurve;
    if (curve.Interpolation(elapsed))
    {
        // Only the value handed to the window loses its whole turns; the curve keeps its own. The
        // final 750 is set as 30.
        setTransformRotation(reduceTurns(curve.d_current.d_x), reduceTurns(curve.d_current.d_y),
                             reduceTurns(curve.d_current.d_z));
    }
    if (!curve.d_running)
    {
        endMotion(MF_TRANSFORM_ROTATION);
        fireWindowEvent(EventTransformRotationFinished);
    }
}

// ---- Auto moving ----------------------------------------------------------------------------

void Window::startAutoMoving(const UVector2& target, float duration, CurveType curve)
{
    checkWindowMotion();
    // The old motion is ended first because the early return below would otherwise leave it
    // running, away from the position just set.
    if (isAutoMoving())
        endMotion(MF_AUTO_MOVING);
    const Size parentSize = getParentPixelSize();
    // Both ends are resolved to pixels once, so a parent resized during the motion does not change
    // the path.
    const Vector2 to = pixelPoint(target, parentSize);
    const Vector2 from = pixelPoint(d_area.d_min, parentSize);
    if ((isNegligible(to.d_x - from.d_x) && isNegligible(to.d_y - from.d_y)) ||
        duration <= NEGLIGIBLE)
    {
        // Here the target keeps its part relative to the parent, whereas stepAutoMoving writes
        // pixel offsets with scale 0.
        setPosition(target);
        fireWindowEvent(EventAutoMovingFinished);
        return;
    }
    d_motion->autoMovingCurve.Init(from, to, duration, curve);
    beginMotion(MF_AUTO_MOVING);
}

void Window::startAutoMoving(float xScale, float xOffset, float yScale, float yOffset,
                             float duration, CurveType curve)
{
    startAutoMoving(UVector2(UDim(xScale, xOffset), UDim(yScale, yOffset)), duration, curve);
}

void Window::startAutoMoving(float xScale, float xOffset, float yScale, float yOffset,
                             CurveType curve)
{
    startAutoMoving(xScale, xOffset, yScale, yOffset, d_autoMovingTime, curve);
}

void Window::startAutoXMoving(float xScale, float xOffset, float duration, CurveType curve)
{
    // Passing the current y as the target leaves that axis without any distance to cover.
    startAutoMoving(UVector2(UDim(xScale, xOffset), d_area.d_min.d_y), duration, curve);
}

void Window::startAutoXMoving(float xScale, float xOffset, CurveType curve)
{
    startAutoXMoving(xScale, xOffset, d_autoMovingTime, curve);
}

void Window::startAutoYMoving(float yScale, float yOffset, float duration, CurveType curve)
{
    startAutoMoving(UVector2(d_area.d_min.d_x, UDim(yScale, yOffset)), duration, curve);
}

void Window::startAutoYMoving(float yScale, float yOffset, CurveType curve)
{
    startAutoYMoving(yScale, yOffset, d_autoMovingTime, curve);
}

void Window::stopAutoMoving()
{
    if (isAutoMoving())
        endMotion(MF_AUTO_MOVING);
}

void Window::cancelAutoMoving()
{
    endMotion(MF_AUTO_MOVING);
}

void Window::stepAutoMoving(float elapsed)
{
    SCurveInterpolation<Vector2>& curve = d_motion->autoMovingCurve;
    if (curve.Interpolation(elapsed))
    {
        setPosition(UVector2(UDim(0.0f, curve.d_current.d_x), UDim(0.0f, curve.d_current.d_y)));
        // A pivot given as a point of the window follows the window.
        if (d_transformPivotGivenAsUV)
            setTransformPivot(d_transformPivotUV, 0.0f);
    }
    if (!curve.d_running)
    {
        endMotion(MF_AUTO_MOVING);
        fireWindowEvent(EventAutoMovingFinished);
    }
}

// ---- Auto resize ----------------------------------------------------------------------------

void Window::startXAutoResize(float widthScale, float widthOffset, int speed)
{
    // The current height serves as its own target, so that axis counts as reached as soon as a
    // step has any length.
    const UDim height = getHeight();
    startAutoResize(widthScale, widthOffset, height.d_scale, height.d_offset, speed);
}

void Window::startYAutoResize(float heightScale, float heightOffset, int speed)
{
    const UDim width = getWidth();
    startAutoResize(width.d_scale, width.d_offset, heightScale, heightOffset, speed);
}

void Window::startAutoResize(float widthScale, float widthOffset, float heightScale,
                             float heightOffset, int speed)
{
    checkWindowMotion();
    d_motion->autoResizeSpeed = saturated(static_cast<double>(speed) * HUNDREDTHS);
    // Scales are multiplied as well as offsets, so that parent size times scale plus offset comes
    // out in hundredths of a pixel: scale 0.5 and offset 10 in a parent of 800 give 800 * 50 +
    // 1000 = 41000, which is 410 pixels.
    d_motion->autoResizeTarget[0] = widthScale * HUNDREDTHS;
    d_motion->autoResizeTarget[1] = widthOffset * HUNDREDTHS;
    d_motion->autoResizeTarget[2] = heightScale * HUNDREDTHS;
    d_motion->autoResizeTarget[3] = heightOffset * HUNDREDTHS;
    beginMotion(MF_AUTO_RESIZE);
}

void Window::cancelAutoResize()
{
    if (d_motionFlags & MF_AUTO_RESIZE)
        endMotion(MF_AUTO_RESIZE);
}

void Window::stepAutoResize(float elapsed)
{
    const float* target = d_motion->autoResizeTarget;
    const UDim targetWidth(target[0] / HUNDREDTHS, target[1] / HUNDREDTHS);
    const UDim targetHeight(target[2] / HUNDREDTHS, target[3] / HUNDREDTHS);
    // The speed is in hundredths of a pixel per second: speed 200 is stored as 20000 and moves
    // 1000 hundredths, or 10 pixels, in 0.05 s.
    const int32_t step = truncated(static_cast<float>(d_motion->autoResizeSpeed) * elapsed);
    UVector2 size(targetWidth, targetHeight);
    bool widthReached = true;
    bool heightReached = true;
    // A step that rounds to no movement would never arrive: the target is taken at once.
    if (step > 0)
    {
        // The parent is measured anew on each step, so a relative target follows a parent that
        // changes size meanwhile.
        const Size parentSize = getParentPixelSize();
        size.d_x = resizeStep(nearest(HUNDREDTHS * getAbsoluteWidth()),
                              nearest(parentSize.d_width * target[0] + target[1]), step,
                              targetWidth, widthReached);
        size.d_y = resizeStep(nearest(HUNDREDTHS * getAbsoluteHeight()),
                              nearest(parentSize.d_height * target[2] + target[3]), step,
                              targetHeight, heightReached);
    }
    setArea_impl(d_area.d_min, size, false, true);
    // The axes move at the same speed and may arrive at different times; the one that is done
    // rests at its target until the other gets there.
    if (widthReached && heightReached)
    {
        endMotion(MF_AUTO_RESIZE);
        fireWindowEvent(EventAutoResizeFinished);
    }
}

// ---- To and fro -----------------------------------------------------------------------------

void Window::startAutoToAndFro(ToAndFroMotion direction)
{
    // A second start is ignored. Otherwise the displaced position would be taken as home, and
    // stopping would no longer bring the window back to where it began.
    if (d_motionFlags & MF_TO_AND_FRO)
        return;
    checkWindowMotion();
    WindowMotion& motion = *d_motion;
    motion.toAndFroHome = d_area.d_min;
    motion.toAndFroTarget = d_area.d_min;
    motion.toAndFroOtherEnd = d_area.d_min;
    motion.toAndFroElapsed = 0.0f;
    const float distance = motion.toAndFroDistance;
    switch (direction)
    {
    case TAFM_LEFT:
        motion.toAndFroTarget.d_x.d_offset -= distance;
        break;
    case TAFM_RIGHT:
        motion.toAndFroTarget.d_x.d_offset += distance;
        break;
    case TAFM_UP:
        motion.toAndFroTarget.d_y.d_offset -= distance;
        break;
    case TAFM_DOWN:
        motion.toAndFroTarget.d_y.d_offset += distance;
        break;
    // An unlisted direction leaves both ends at home: the motion runs, but on the spot.
    default:
        break;
    }
    beginMotion(MF_TO_AND_FRO);
}

void Window::stopAutoToAndFro()
{
    if (!(d_motionFlags & MF_TO_AND_FRO))
        return;
    endMotion(MF_TO_AND_FRO);
    // The motion has no end of its own, so this is where the window is returned to its starting
    // place.
    setPosition(d_motion->toAndFroHome);
}

void Window::stepAutoToAndFro(float elapsed)
{
    WindowMotion& motion = *d_motion;
    const float t = motion.toAndFroElapsed;
    const float interval = motion.toAndFroInterval;
    // A leg is not eased: the window waits, jumps to the middle in the step that crosses half the
    // interval, and jumps to the end after the whole of it. With interval 2, time 0.9 and a step
    // of 0.2 the half at 1.0 is crossed.
    if (t < interval / 2.0f && interval / 2.0f <= t + elapsed)
    {
        const Size parentSize = getParentPixelSize();
        const Vector2 from = pixelPoint(motion.toAndFroOtherEnd, parentSize);
        const Vector2 to = pixelPoint(motion.toAndFroTarget, parentSize);
        setPosition(UVector2(UDim(0.0f, (from.d_x + to.d_x) / 2.0f),
                             UDim(0.0f, (from.d_y + to.d_y) / 2.0f)));
        motion.toAndFroElapsed = t + elapsed;
    }
    else if (t < interval)
    {
        motion.toAndFroElapsed = t + elapsed;
    }
    else
    {
        setPosition(motion.toAndFroTarget);
        // Swapping the ends turns the next leg around. The time starts again from zero, without
        // carrying over any excess.
        std::swap(motion.toAndFroTarget, motion.toAndFroOtherEnd);
        motion.toAndFroElapsed = 0.0f;
    }
}

// ---- Auto area ------------------------------------------------------------------------------

void Window::startAutoArea(float xScale, float xOffset, float yScale, float yOffset,
                           float widthScale, float widthOffset, float heightScale,
                           float heightOffset, float duration)
{
    checkWindowMotion();
    const UVector2 position(UDim(xScale, xOffset), UDim(yScale, yOffset));
    const UVector2 size(UDim(widthScale, widthOffset), UDim(heightScale, heightOffset));
    // A URect holds its two corners, so the size has to be added to the position.
    d_motion->autoAreaTarget = URect(position, position + size);
    d_motion->autoAreaStart = d_area;
    // Half a second becomes 512 ticks. A duration below one tick becomes 0 and makes the first
    // step finish at once.
    d_motion->autoAreaDuration = truncated(duration * AREA_TICKS_PER_SECOND);
    d_motion->autoAreaElapsed = 0;
    beginMotion(MF_AUTO_AREA);
}

void Window::startAutoAreaX(float xScale, float xOffset, float widthScale, float widthOffset,
                            float duration)
{
    const UDim y = getYPosition();
    const UDim height = getHeight();
    startAutoArea(xScale, xOffset, y.d_scale, y.d_offset, widthScale, widthOffset, height.d_scale,
                  height.d_offset, duration);
}

void Window::stopAutoArea()
{
    // Stopping jumps to the target without an event; cancelAutoArea leaves the area as it stands.
    if (!(d_motionFlags & MF_AUTO_AREA))
        return;
    setArea(d_motion->autoAreaTarget);
    endMotion(MF_AUTO_AREA);
}

void Window::cancelAutoArea()
{
    endMotion(MF_AUTO_AREA);
}

void Window::stepAutoArea(float elapsed)
{
    WindowMotion& motion = *d_motion;
    const int64_t duration = motion.autoAreaDuration;
    const int64_t ticks =
        static_cast<int64_t>(motion.autoAreaElapsed) + truncated(elapsed * AREA_TICKS_PER_SECOND);
    // A positive duration is what edgeAt needs for its division, and ticks below it are sure to
    // fit the 32-bit field again.
    if (duration > 0 && ticks < duration)
    {
        motion.autoAreaElapsed = static_cast<int32_t>(ticks);
        const Size parentSize = getParentPixelSize();
        // Each step starts over from the original area and not from the last one shown, so
        // rounding does not add up. Resolving both areas here also follows a parent that changes
        // size.
        const PixelEdges from = pixelEdges(motion.autoAreaStart, parentSize);
        const PixelEdges to = pixelEdges(motion.autoAreaTarget, parentSize);
        setArea(URect(UDim(0.0f, edgeAt(from.left, to.left, ticks, duration)),
                      UDim(0.0f, edgeAt(from.top, to.top, ticks, duration)),
                      UDim(0.0f, edgeAt(from.right, to.right, ticks, duration)),
                      UDim(0.0f, edgeAt(from.bottom, to.bottom, ticks, duration))));
        return;
    }
    // The final area is the one asked for, with its relative parts, not the pixel edges used on
    // the way.
    setArea(motion.autoAreaTarget);
    endMotion(MF_AUTO_AREA);
    WindowEventArgs args(this);
    onAutoAreaFinished(args);
}

void Window::onAutoAreaFinished(WindowEventArgs& e)
{
    fireEvent(EventAutoAreaFinished, e);
}

// ---- Blow-up --------------------------------------------------------------------------------

void Window::blowUp()
{
    checkWindowMotion();
    WindowMotion& motion = *d_motion;
    // Blowing up again restarts the growth from the scale the first blow-up began at.
    if (!isBlowing())
        motion.blowUpBaseScale = d_scale;
    motion.blowUpPhase = 0;
    // Growing takes a third of the time: with scale 1.5 and time 0.9 the factor gains 0.5 in 0.3
    // s, and stepBlowUp then takes it back in 0.6 s.
    startSymmetricMotion(motion.blowUpMotion, static_cast<double>(motion.blowUpScale) - 1.0,
                         static_cast<double>(motion.blowUpTime) / 3.0);
    beginMotion(MF_BLOW_UP);
}

void Window::stepBlowUp(float elapsed)
{
    WindowMotion& motion = *d_motion;
    PhysicParam& physic = motion.blowUpMotion;
    // The same block is both input and output, so position and speed carry over from one step to
    // the next.
    physic.d_timeStep = elapsed;
    if (const PhysicMethodManager* methods = PhysicMethodManager::getSingletonPtr())
        methods->output(PhysicMethodManager::QUADRATIC, &physic, &physic);
    else
        QuadraticInterpolation::getInstance().Output(&physic, &physic);
    // The position of each leg begins at 0, so the factor the leg starts from is added: with scale
    // 1.5 the first runs from 1 to 1.5, the second from 1.5 back to 1.
    const double from = motion.blowUpPhase == 0 ? 1.0 : static_cast<double>(motion.blowUpScale);
    setScale(static_cast<float>(motion.blowUpBaseScale * (physic.d_position + from)));
    if (!physic.d_finished)
        return;
    if (motion.blowUpPhase == 0)
    {
        // Grown: shrink back over the other two thirds of the time.
        startSymmetricMotion(physic, 1.0 - static_cast<double>(motion.blowUpScale),
                             2.0 * static_cast<double>(motion.blowUpTime) / 3.0);
        motion.blowUpPhase = 1;
        return;
    }
    endMotion(MF_BLOW_UP);
    // Setting the stored scale removes any rounding the computed factor left.
    setScale(motion.blowUpBaseScale);
    WindowEventArgs args(this);
    onBlowUpFinished(args);
}

void Window::onBlowUpFinished(WindowEventArgs& e)
{
    fireEvent(EventBlowUpFinished, e);
}

// ---- Shake ----------------------------------------------------------------------------------

void Window::startAutoShake(float ax, float ay, float az, float duration, uint cycles)
{
    // stepAutoShake divides by the duration, so it must be above zero. Zero cycles would give no
    // swing at all. A refused call leaves a running shake as it is.
    if (duration <= 0.0f || cycles == 0)
        return;
    checkWindowMotion();
    WindowMotion& motion = *d_motion;
    motion.shakeDuration = duration;
    motion.shakeAmplitude = Vector3(ax, ay, az);
    motion.shakeElapsed = 0.0f;
    motion.shakeBaseRotation = d_rotation;
    motion.shakeCycles = cycles;
    beginMotion(MF_SHAKE);
}

void Window::stepAutoShake(float elapsed)
{
    WindowMotion& motion = *d_motion;
    motion.shakeElapsed += elapsed;
    const Vector3& base = motion.shakeBaseRotation;
    if (motion.shakeElapsed < motion.shakeDuration)
    {
        // The sine's argument grows from 0 to shakeCycles, in radians, over the duration. All
        // three axes share the swing and differ only in amplitude.
        const float swing = std::sin(motion.shakeElapsed * static_cast<float>(motion.shakeCycles) /
                                     motion.shakeDuration);
        const Vector3& amplitude = motion.shakeAmplitude;
        setRotation(Vector3(base.d_x + amplitude.d_x * swing, base.d_y + amplitude.d_y * swing,
                            base.d_z + amplitude.d_z * swing));
        return;
    }
    // The swing need not be at zero when the time is up, so the starting rotation is put back. No
    // event is fired for the end of a shake.
    setRotation(base);
    endMotion(MF_SHAKE);
}

} // namespace CEGUI
