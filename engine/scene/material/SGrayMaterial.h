#pragma once

#include <cstdint>

#include "engine/scene/material/SMaterial.h"
#include "engine/scene/texture/SRenderTargetTexture.h"

/// A grey copy of the frame, drawn through a render target of its own. Its fields are run-time
/// values: the file body is the material body alone. Render thread only.
class SGrayMaterial : public SMaterial
{
    S_DECLARE_CLASS(SGrayMaterial)

public:
    SGrayMaterial();

    SRenderTargetTexture* Target; ///< owned, made with the material
    uint32_t TargetWidth = 0;
    uint32_t TargetHeight = 0;
    uint32_t Enabled = 1;
    uint32_t ReservedWord = 0;
    SMaterial* Source = nullptr; ///< borrowed

protected:
    ~SGrayMaterial() override;
};
