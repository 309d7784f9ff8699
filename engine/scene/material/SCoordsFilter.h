#pragma once

#include <cstdint>

#include "engine/scene/material/STexCoordFilter.h"

/// Has the device generate the texture coordinates from a source of its own (CoordSource 0 to
/// 5) instead of the mesh's.
class SCoordsFilter : public STexCoordFilter
{
    S_DECLARE_CLASS(SCoordsFilter)

public:
    SCoordsFilter();

    void Serialize(SArchive& archive) override;
    uint32_t UsesCoordSource() override { return UseCoordSource; }
    uint32_t GetCoordSource() override { return CoordSource; }

    uint32_t UseCoordSource = 1;
    uint32_t CoordSource = 3;

protected:
    ~SCoordsFilter() override = default;
    uint32_t GetObjectSize() override { return sizeof(SCoordsFilter); }
};
