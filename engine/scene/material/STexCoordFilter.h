#pragma once

#include <cstdint>

#include "engine/base/math/SMatrix4.h"
#include "engine/graphic/device/IFrameFilterSource.h"
#include "engine/graphic/device/ITexCoordFilterSource.h"
#include "engine/scene/material/SFilter.h"

/// The base of the filters that transform the texture coordinates of the texture at the end of
/// their chain: a 4x4 matrix applied to the row vector (u, v, 1, 0), so a 2-D translation lives
/// in entries 8 and 9. A particle material's coordinate filters are its frame filters. Not
/// creatable by name.
class STexCoordFilter : public SFilter, public ITexCoordFilterSource, public IFrameFilterSource
{
    S_DECLARE_CLASS(STexCoordFilter)

public:
    /// The filter body, then OffsetU, OffsetV, CoordInfoWord and StageWord (not the matrix).
    void Serialize(SArchive& archive) override;
    /// TexMatrix as it is; each kind recomputes it first.
    const SMatrix4* UpdateFilter() override { return &TexMatrix; }
    /// The matrix for the current time. Each kind sizes its offsets by its own width and height
    /// (its input's, else DefaultSize), so the texture's size is not needed here.
    const SMatrix4* GetFrameMatrix(uint32_t width, uint32_t height) override;
    IFrameFilterSource* AsFrameFilter() override { return this; }
    uint32_t UsesCoordSource() override { return 0; }
    uint32_t GetCoordSource() override { return 0; }
    uint32_t GetCoordInfoWord() override { return CoordInfoWord; }
    uint32_t GetStageWord() override { return StageWord; }

    ITexCoordFilterSource* AsTexCoordFilter() override { return this; }

    SMatrix4 TexMatrix = SMatrix4::IDENTITY;
    float OffsetU = 0.0f;
    float OffsetV = 0.0f;
    uint32_t CoordInfoWord = 0;
    uint32_t StageWord = 0;

protected:
    STexCoordFilter() = default;
    ~STexCoordFilter() override = default;

    /// M becomes Shift(-k) x M x Shift(k) with k = (OffsetU / width, OffsetV / height), Shift(x)
    /// the identity with third row (x.u, x.v, 1, 0): the transform turns about that centre. An
    /// input without size leaves that axis unshifted.
    void AroundCentre(SMatrix4* matrix);
};
