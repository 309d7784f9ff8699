#pragma once

#include <cstdint>

#include "engine/scene/material/SMaterial.h"

/// A colour laid over a material; made by class name only. Its fields are run-time values: the file
/// body is the material body alone. Render thread only.
class SColorCoverMaterial : public SMaterial
{
    S_DECLARE_CLASS(SColorCoverMaterial)

public:
    SColorCoverMaterial();

    SMaterial* Source = nullptr; ///< borrowed
    SMaterial* Cover = nullptr;  ///< borrowed
    uint64_t CoverValue = 0;

protected:
    ~SColorCoverMaterial() override;
};
