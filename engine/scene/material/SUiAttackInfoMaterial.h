#pragma once

#include "engine/graphic/ui/SAttackInfoState.h"
#include "engine/scene/material/SMaterial.h"
#include "engine/sceneapi/IUiAttackInfoMaterial.h"

/// A combat number or short text rising and fading over a scene node: the toolkit's texture target
/// kept as a billboard; the UI renderer keeps its state and animation. Its fields are run-time
/// values: the file body is the material body alone. Render thread only.
class SUiAttackInfoMaterial : public SMaterial, public IUiAttackInfoMaterial
{
    S_DECLARE_CLASS(SUiAttackInfoMaterial)

public:
    SUiAttackInfoMaterial();

    SAttackInfoState* GetAttackInfoState() override { return &m_state; }

protected:
    ~SUiAttackInfoMaterial() override;

private:
    SAttackInfoState m_state;
};
