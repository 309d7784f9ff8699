#pragma once

#include "engine/scene/material/SMaterial.h"

/// The base of the materials a user composes from slots; the final material is its only kind.
/// Not creatable by name.
class SUserMaterial : public SMaterial
{
    S_DECLARE_CLASS(SUserMaterial)

protected:
    SUserMaterial() = default;
    ~SUserMaterial() override = default;
};
