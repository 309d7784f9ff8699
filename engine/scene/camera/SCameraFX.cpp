/*
 * Base time step of camera effects; matrix, offset and active stay untouched.
 */
#include "engine/scene/camera/SCameraFX.h"

void SCameraFX::Update(float seconds)
{
    // Not clamped, so it can exceed duration.
    elapsed += seconds;
}
