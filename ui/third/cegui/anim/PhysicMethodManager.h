#pragma once

#include "ui/third/cegui/anim/PhysicMethod.h"
#include "ui/third/cegui/base/Singleton.h"

namespace CEGUI
{
/// The physic methods by type number: 0 is `QuadraticInterpolation`. The UI system creates the
/// one instance with its other singletons and destroys it with them. UI thread only.
class PhysicMethodManager : public Singleton<PhysicMethodManager>
{
public:
    /// The type number of `QuadraticInterpolation`.
    static constexpr int QUADRATIC = 0;
    /// The number of method types.
    static constexpr int METHOD_COUNT = 1;

    PhysicMethodManager();

    /// Runs the method of `type` on the states; an unknown type is logged ("No defined Method.
    /// Method type is <type>.") and changes nothing.
    void output(int type, const PhysicParam* in, PhysicParam* out) const;

private:
    const PhysicMethod* d_methods[METHOD_COUNT];
};
} // namespace CEGUI
