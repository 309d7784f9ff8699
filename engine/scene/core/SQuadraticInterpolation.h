#pragma once

#include <cstdint>
#include <string>

#include "engine/base/math/SVector2.h"
#include "engine/base/math/SVector3.h"

/// An eased displacement: a value of type T (float, SVector2 or SVector3, worked per component)
/// covered with constant acceleration, which changes sign once at half the duration while
/// `eased` is set. Whoever starts an entry sets speed, acceleration, step 0, total, travelled 0,
/// duration, elapsed 0 and active 1 (or calls InitAccModel). Times are seconds in doubles,
/// displacements floats. Render thread only, like its owners.
template <class T> struct SQuadraticInterpolation
{
    T speed{};        ///< the current rate
    T acceleration{}; ///< its sign turns at half time while eased
    T step{};         ///< the displacement of the last advance
    T total{};        ///< what the entry is meant to cover (its owner reads it)
    T travelled{};    ///< what it has covered so far
    int32_t eased = 1;
    double duration = 0.0;
    double elapsed = 0.0;
    int32_t active = 0;
    int32_t tag = 0;     ///< kept for the owners; the advance does not read it
    std::string name;    ///< emptied when the entry finishes
    float weight = 1.0f; ///< kept for the owners; the advance does not read it

    /// Starts the entry to cover `distance` in `seconds` from rest, eased: acceleration
    /// 4 distance / seconds^2.
    void InitAccModel(const T& distance, float seconds)
    {
        const float inverse = 1.0f / seconds;
        acceleration = (distance * 2.0f * inverse * 2.0f) * inverse;
        duration = seconds;
        elapsed = 0.0;
        speed = T{};
        step = T{};
        total = distance;
        travelled = T{};
        eased = 1;
        active = 1;
    }

    /// Advances by `seconds`, leaving the displacement in `step`: 1 when it advanced (the last,
    /// shortened advance included), 0 when it is inactive or has finished.
    int32_t Interpolation(float seconds)
    {
        if (active == 0)
            return 0;
        if (elapsed >= duration)
        {
            Finish();
            return 0;
        }
        double t = seconds;
        if (elapsed + t >= duration)
        {
            Finish();
            // The last step ends exactly at the duration.
            t = duration - elapsed;
        }
        const double half = duration * 0.5;
        if (eased != 0 && elapsed < half && elapsed + t >= half)
        {
            const float t1 = static_cast<float>(half - elapsed);
            const float t2 = static_cast<float>(elapsed + t - half);
            const T s1 = speed * t1 + acceleration * (t1 * t1 * 0.5f);
            const T u = speed + acceleration * t1;
            acceleration = -acceleration;
            const T s2 = u * t2 + acceleration * (t2 * t2 * 0.5f);
            step = s1 + s2;
            speed = u + acceleration * t2;
        }
        else
        {
            const float tf = static_cast<float>(t);
            step = speed * tf + acceleration * (tf * tf * 0.5f);
            speed = speed + acceleration * tf;
        }
        elapsed += t;
        travelled = travelled + step;
        return 1;
    }

    /// The displacement the entry makes from its current speed and acceleration by `seconds`,
    /// without changing it: the total once `seconds` reaches the duration.
    T GetValueByTime(float seconds) const
    {
        const float t = seconds;
        if (duration <= seconds)
            return total;
        const float h = static_cast<float>(duration * 0.5);
        if (eased != 0 && t > h)
        {
            const float rest = t - h;
            return (speed * h + acceleration * (h * h * 0.5f)) +
                   ((speed + acceleration * h) * rest - acceleration * (rest * rest * 0.5f));
        }
        return speed * t + acceleration * (t * t * 0.5f);
    }

private:
    void Finish()
    {
        active = 0;
        name.clear();
    }
};
