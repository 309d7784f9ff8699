/*
 * Turns a type number into one shared motion method and forwards the step to it, leaving both
 * states untouched when the number is unknown.
 */
#include "ui/third/cegui/anim/PhysicMethodManager.h"

#include "ui/third/cegui/anim/QuadraticInterpolation.h"
#include "ui/third/cegui/base/LogRoute.h"

#include <cstdio>

namespace CEGUI
{
PhysicMethodManager::PhysicMethodManager()
    : Singleton<PhysicMethodManager>(this), d_methods{&QuadraticInterpolation::getInstance()}
{
}

void PhysicMethodManager::output(int type, const PhysicParam* in, PhysicParam* out) const
{
    // The range tests come first to keep the index inside the table; a slot left without an
    // initialiser is null and is logged too.
    if (type < 0 || type >= METHOD_COUNT || !d_methods[type])
    {
        char message[64];
        std::snprintf(message, sizeof(message), "No defined Method. Method type is %d.", type);
        logThroughRoute(message);
        return;
    }
    d_methods[type]->Output(in, out);
}
} // namespace CEGUI
