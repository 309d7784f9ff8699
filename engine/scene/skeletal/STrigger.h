#pragma once

#include "engine/base/resource/SGraphicObject.h"

/// The common root of the animation triggers and the effects' timeline triggers. It stores
/// nothing of its own and is never created by name.
class STrigger : public SGraphicObject
{
    S_DECLARE_CLASS(STrigger)

protected:
    ~STrigger() override = default;
};
