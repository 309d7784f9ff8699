#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/material/SMaterial.h"
#include "engine/sceneapi/IUiSceneNodeTexture.h"

/// A scene node shown as a live model inside the UI: the node, its pose and
/// action, the clip rectangle in screen pixels and the shadow under it. Its fields are run-time
/// values: the file body is the material body alone. Render thread only.
class SUiSceneNodeTexture : public SMaterial, public IUiSceneNodeTexture, public SUiSceneNodeFields
{
    S_DECLARE_CLASS(SUiSceneNodeTexture)

public:
    SUiSceneNodeTexture();

    SUiSceneNodeFields* GetUiSceneNodeFields() override { return this; }

protected:
    ~SUiSceneNodeTexture() override;
};
