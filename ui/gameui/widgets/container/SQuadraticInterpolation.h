#pragma once

#include <cstdint>

namespace CEGUI
{
/// One motion of a container's content along its drag axis: either physics (a speed and a
/// constant acceleration, optionally braking from half the duration on) or an eased curve over a
/// target displacement. A plain record, copied by value; each advance reports the displacement
/// it produced in `m_Step`.
template <typename T> struct SQuadraticInterpolation
{
    /// The motion's kinds (`m_Mode`).
    enum Mode : int32_t
    {
        MODE_PHYSICS = 0,
        MODE_EASE_IN_OUT = 1,
        MODE_EASE_OUT = 2,
        MODE_EASE_OUT_BACK = 3
    };

    /// Advances by `dt` seconds along the curve modes (1, 2, 3) or else by physics. 1 when it
    /// advanced (the step that reaches the duration too), 0 when inactive or finished.
    int Interpolation(float dt)
    {
        if (m_Mode == MODE_EASE_IN_OUT || m_Mode == MODE_EASE_OUT || m_Mode == MODE_EASE_OUT_BACK)
            return Interpolation_Curve(dt);
        return Interpolation_RealPhysics(dt);
    }

    /// The physics advance: the step covered at the current speed and acceleration; with
    /// `m_TurnAtHalf` the acceleration changes sign at half the duration, within the step that
    /// crosses it.
    int Interpolation_RealPhysics(float dt)
    {
        double s = 0.0;
        if (!ClampStep(dt, &s))
            return 0;
        const double e = m_Elapsed + s;
        const double v = m_Speed;
        const double a = m_Acceleration;
        const double half = m_Duration * 0.5;
        if (m_TurnAtHalf != 0 && m_Elapsed < half && half <= e)
        {
            const double p = half - m_Elapsed;
            const double q = e - half;
            const double w = v + p * a;
            m_Step = static_cast<T>(p * v + p * p * a * 0.5 + w * q - q * q * a * 0.5);
            m_Speed = static_cast<T>(w - q * a);
            m_Acceleration = static_cast<T>(-a);
        }
        else
        {
            m_Step = static_cast<T>(s * v + s * s * a * 0.5);
            m_Speed = static_cast<T>(v + s * a);
        }
        m_Elapsed = e;
        m_Travelled += m_Step;
        return 1;
    }

    /// The curve advance: the eased fraction of the time passed times the target, the step
    /// being what that adds to the distance travelled.
    int Interpolation_Curve(float dt)
    {
        double s = 0.0;
        if (!ClampStep(dt, &s))
            return 0;
        const double fraction = GetCurvePercent((m_Elapsed + s) / m_Duration);
        const T value = static_cast<T>(fraction * static_cast<double>(m_Target));
        m_Step = value - m_Travelled;
        m_Travelled = value;
        m_Elapsed += s;
        m_CurveValue = fraction;
        return 1;
    }

    /// The eased fraction at time fraction `t` for the mode: 3 eases out past the end by the
    /// curve parameter and back, 2 eases out cubically, the others ease in and out.
    double GetCurvePercent(double t) const
    {
        const double b = t - 1.0;
        if (m_Mode == MODE_EASE_OUT_BACK)
        {
            const double c = m_CurveParam;
            return b * b * (c + b * (c + 1.0)) + 1.0;
        }
        if (m_Mode == MODE_EASE_OUT)
            return b * b * b + 1.0;
        const double u = 2.0 * t;
        if (u < 1.0)
            return 0.5 * u * u;
        return -0.5 * ((u - 1.0) * (u - 3.0) - 1.0);
    }

    T m_Speed = T();
    T m_Acceleration = T();
    T m_Step = T();
    T m_Target = T();
    T m_Travelled = T();
    uint8_t m_TurnAtHalf = 0;
    double m_Duration = 0.0;
    double m_Elapsed = 0.0;
    double m_CurveValue = 0.0;
    uint8_t m_Active = 0;
    uint8_t m_SecondFlag = 0;
    float m_CurveParam = 0.0f;
    int32_t m_Mode = MODE_PHYSICS;

private:
    /// The part `*step` of `dt` still within the duration; the step that reaches the end clears
    /// `m_Active`. False (nothing to advance) when inactive or already at the end.
    bool ClampStep(float dt, double* step)
    {
        if (m_Active == 0)
            return false;
        if (m_Elapsed >= m_Duration)
        {
            m_Active = 0;
            return false;
        }
        *step = dt;
        if (m_Elapsed + dt >= m_Duration)
        {
            m_Active = 0;
            *step = m_Duration - m_Elapsed;
        }
        return true;
    }
};
} // namespace CEGUI
