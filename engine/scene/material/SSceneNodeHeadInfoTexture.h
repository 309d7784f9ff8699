#pragma once

#include "engine/graphic/ui/SHeadInfoTextureState.h"
#include "engine/scene/material/SMaterial.h"
#include "engine/sceneapi/ISceneNodeHeadInfoTexture.h"

/// A UI window drawn over a scene node (a name, a bar, a title): the toolkit's texture target bound
/// to the node, with its appear and disappear animations and content; the UI renderer keeps its
/// state. Its fields are run-time values: the file body is the material body alone. Render thread
/// only.
class SSceneNodeHeadInfoTexture : public SMaterial, public ISceneNodeHeadInfoTexture
{
    S_DECLARE_CLASS(SSceneNodeHeadInfoTexture)

public:
    SSceneNodeHeadInfoTexture();

    SHeadInfoTextureState* GetHeadInfoState() override { return &m_state; }

protected:
    ~SSceneNodeHeadInfoTexture() override;

private:
    SHeadInfoTextureState m_state;
};
