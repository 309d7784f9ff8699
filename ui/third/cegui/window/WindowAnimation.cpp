// The window's timed animations: the per-step driver and the animations that ease a value along
// a curve or decelerate it (alpha fading, auto fade in/out, scaling, transform scaling and
// rotation, auto moving).
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"

#include <algorithm>
#include <cmath>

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
constexpr float FADED_OUT_ALPHA = 0.1f;
// Degrees to turns, in the precision the rotation reduction uses.
constexpr float TURNS_PER_DEGREE = 0.0027777778f;

bool isNegligible(float value)
{
    return std::fabs(value) <= NEGLIGIBLE;
}

// `degrees` less its whole turns (truncated toward zero).
float reduceTurns(float degrees)
{
    return degrees - static_cast<float>(static_cast<int>(degrees * TURNS_PER_DEGREE) * 360);
}

// `position` in pixels of a parent of `parentSize`.
Vector2 pixelPoint(const UVector2& position, const Size& parentSize)
{
    return Vector2(position.d_x.d_scale * parentSize.d_width + position.d_x.d_offset,
                   position.d_y.d_scale * parentSize.d_height + position.d_y.d_offset);
}
} // namespace

// ---- Motion bookkeeping ---------------------------------------------------------------------

void Window::beginMotion(uint32 flag)
{
    d_motionFlags |= flag;
    if (System* system = System::getSingletonPtr())
        system->addAnimatedWindow(this, flag);
}

void Window::endMotion(uint32 flag)
{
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
    if (!d_motion)
        return;
    const System* system = System::getSingletonPtr();
    // A window that does not follow the game speed runs in real time.
    if (!inheritsSpeed() && system && system->getGameSpeed() > 0.0f)
        elapsed /= system->getGameSpeed();
    if (d_motionFlags & MF_AUTO_MOVING)
        stepAutoMoving(elapsed);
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
    if (d_motionFlags & MF_AUTO_FADE_IN_OUT)
        stepAutoFadeInOut(elapsed);
}

// ---- Alpha fading and auto fade in/out ------------------------------------------------------

void Window::startAlphaFading(float alpha, float duration, CurveType curve)
{
    checkWindowMotion();
    d_motion->alphaCurve.Init(d_alpha, alpha, duration, curve);
    beginMotion(MF_ALPHA_FADING);
}

void Window::stopAlphaFading()
{
    endMotion(MF_ALPHA_FADING);
}

void Window::stepAlphaFading(float elapsed)
{
    SCurveInterpolation<float>& curve = d_motion->alphaCurve;
    if (curve.Interpolation(elapsed))
    {
        const float alpha = std::max(std::min(curve.d_current, 1.0f), 0.0f);
        if (alpha != d_alpha)
            setAlpha(alpha);
    }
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
    if (!(d_motionFlags & MF_AUTO_FADE_IN_OUT) || !d_motion)
        return;
    if (d_alpha > FADED_IN_ALPHA)
    {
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
    d_motion->fadeTime = static_cast<int32_t>(fadeTime * 100.0f);
    d_motion->holdTime = static_cast<int32_t>(holdTime * 100.0f);
    d_motion->held = 0;
    beginMotion(MF_AUTO_FADE_IN_OUT);
    startAlphaFading(1.0f, fadeTime, CURVE_LINEAR);
}

void Window::stepAutoFadeInOut(float elapsed)
{
    // The hold counts only once the fade-in has finished.
    if (!d_motion->autoFadeReachedFull)
        return;
    if (d_motion->held >= d_motion->holdTime)
    {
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
    setScalingSpeed(speed);
    d_motion->scalingTarget = target;
    beginMotion(MF_SCALING);
}

void Window::setScalingSpeed(float speed)
{
    checkWindowMotion();
    d_motion->scalingSpeed = speed;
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
        step = speed * elapsed + deceleration * elapsed * elapsed / 2.0f;
        speed = speed + deceleration * elapsed;
    }
    bool reached = false;
    if (speed <= 0.0f)
    {
        speed = 0.0f;
        step = distance;
        reached = true;
    }
    const bool decreasing = current > target;
    const float next = decreasing ? current - step : current + step;
    if (reached || (decreasing ? next < target : next > target))
    {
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
    const Vector3 target(scale, scale, 1.0f);
    checkWindowMotion();
    if (isNegligible(d_transformScale.d_x - target.d_x) &&
        isNegligible(d_transformScale.d_y - target.d_y) &&
        isNegligible(d_transformScale.d_z - target.d_z))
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

void Window::startTransformDeltaScale(float dx, float dy, float duration, CurveType curve)
{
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
    if (isNegligible(dx) && isNegligible(dy) && isNegligible(dz))
        return;
    checkWindowMotion();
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
    if (isAutoMoving())
        endMotion(MF_AUTO_MOVING);
    const Size parentSize = getParentPixelSize();
    const Vector2 to = pixelPoint(target, parentSize);
    const Vector2 from = pixelPoint(d_area.d_min, parentSize);
    if ((isNegligible(to.d_x - from.d_x) && isNegligible(to.d_y - from.d_y)) ||
        duration <= NEGLIGIBLE)
    {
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

// ---- Finishing handlers of the later animations ---------------------------------------------

void Window::onAutoAreaFinished(WindowEventArgs& e)
{
    fireEvent(EventAutoAreaFinished, e);
}

void Window::onBlowUpFinished(WindowEventArgs& e)
{
    fireEvent(EventBlowUpFinished, e);
}
} // namespace CEGUI
