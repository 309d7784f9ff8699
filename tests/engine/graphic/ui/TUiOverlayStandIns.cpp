#include "tests/engine/graphic/ui/TUiOverlayStandIns.h"

int32_t TStandInHeadInfoTexture::s_alive = 0;
int32_t TStandInAttackInfoMaterial::s_alive = 0;

SObject* TStandInUiSceneNodeTexture::CreateInstance()
{
    return new TStandInUiSceneNodeTexture();
}
SObject* TStandInHeadInfoTexture::CreateInstance()
{
    return new TStandInHeadInfoTexture();
}
SObject* TStandInAttackInfoMaterial::CreateInstance()
{
    return new TStandInAttackInfoMaterial();
}

TGL_REGISTER_STAND_IN(TStandInUiSceneNodeTexture, "SUiSceneNodeTexture", TStandInMaterial,
                      &TStandInUiSceneNodeTexture::CreateInstance, 0);
TGL_REGISTER_STAND_IN(TStandInHeadInfoTexture, "SSceneNodeHeadInfoTexture", TStandInMaterial,
                      &TStandInHeadInfoTexture::CreateInstance, 0);
TGL_REGISTER_STAND_IN(TStandInAttackInfoMaterial, "SUiAttackInfoMaterial", TStandInMaterial,
                      &TStandInAttackInfoMaterial::CreateInstance, 0);
