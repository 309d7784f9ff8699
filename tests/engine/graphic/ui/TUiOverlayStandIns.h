#pragma once

// Stand-ins of the scene module's overlay textures, registered under their class names
// ("SUiSceneNodeTexture", "SSceneNodeHeadInfoTexture", "SUiAttackInfoMaterial") as kinds of the
// material stand-in, so that the UI renderer makes and tells them apart as it does the real ones.
// Each keeps the state the renderer writes in a public field.
#include "engine/graphic/ui/SAttackInfoState.h"
#include "engine/graphic/ui/SHeadInfoTextureState.h"
#include "engine/sceneapi/ISceneNodeHeadInfoTexture.h"
#include "engine/sceneapi/IUiAttackInfoMaterial.h"
#include "engine/sceneapi/IUiSceneNodeTexture.h"
#include "tests/engine/graphic/device/TTextureStandIns.h"

class TStandInUiSceneNodeTexture : public TStandInMaterial, public IUiSceneNodeTexture
{
    S_DECLARE_CLASS(TStandInUiSceneNodeTexture)

public:
    SUiSceneNodeFields* GetUiSceneNodeFields() override { return &Fields; }
    SUiSceneNodeFields Fields;

protected:
    ~TStandInUiSceneNodeTexture() override = default;
};

class TStandInHeadInfoTexture : public TStandInMaterial, public ISceneNodeHeadInfoTexture
{
    S_DECLARE_CLASS(TStandInHeadInfoTexture)

public:
    SHeadInfoTextureState* GetHeadInfoState() override { return &State; }
    SHeadInfoTextureState State;
    // Stand-ins alive, to see that parked and replaced head infos are released.
    static int32_t s_alive;
    TStandInHeadInfoTexture() { ++s_alive; }

protected:
    ~TStandInHeadInfoTexture() override { --s_alive; }
};

class TStandInAttackInfoMaterial : public TStandInMaterial, public IUiAttackInfoMaterial
{
    S_DECLARE_CLASS(TStandInAttackInfoMaterial)

public:
    SAttackInfoState* GetAttackInfoState() override { return &State; }
    SAttackInfoState State;
    static int32_t s_alive;
    TStandInAttackInfoMaterial() { ++s_alive; }

protected:
    ~TStandInAttackInfoMaterial() override { --s_alive; }
};
