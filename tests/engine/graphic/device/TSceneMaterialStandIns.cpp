#include "tests/engine/graphic/device/TSceneMaterialStandIns.h"

namespace TSceneMaterialStandIns
{
template <class T> SObject* Create()
{
    // The raw pointer is not kept here, so the caller has to see to the object's lifetime.
    return new T();
}
} // namespace TSceneMaterialStandIns

SObject* TStandInTerrainMaterial::CreateInstance()
{
    return TSceneMaterialStandIns::Create<TStandInTerrainMaterial>();
}
SObject* TStandInFrameFilter::CreateInstance()
{
    return TSceneMaterialStandIns::Create<TStandInFrameFilter>();
}
SObject* TStandInFluidMaterial::CreateInstance()
{
    return TSceneMaterialStandIns::Create<TStandInFluidMaterial>();
}
SObject* TStandInParticleMaterial::CreateInstance()
{
    return TSceneMaterialStandIns::Create<TStandInParticleMaterial>();
}
// Allocates the derived class, so the object carries the general particle record of its base as
// well as the noise record.
SObject* TStandInNoiseParticleMaterial::CreateInstance()
{
    return TSceneMaterialStandIns::Create<TStandInNoiseParticleMaterial>();
}
SObject* TStandInCorrosionParticleMaterial::CreateInstance()
{
    return TSceneMaterialStandIns::Create<TStandInCorrosionParticleMaterial>();
}
SObject* TStandInCorrosionMaterial::CreateInstance()
{
    return TSceneMaterialStandIns::Create<TStandInCorrosionMaterial>();
}
SObject* TStandInNormalMapMaterial::CreateInstance()
{
    return TSceneMaterialStandIns::Create<TStandInNormalMapMaterial>();
}
SObject* TStandInEdgeMaterial::CreateInstance()
{
    return TSceneMaterialStandIns::Create<TStandInEdgeMaterial>();
}
SObject* TStandInZPassMaterial::CreateInstance()
{
    return TSceneMaterialStandIns::Create<TStandInZPassMaterial>();
}
SObject* TStandInShadowMaterial::CreateInstance()
{
    return TSceneMaterialStandIns::Create<TStandInShadowMaterial>();
}
SObject* TStandInProjectMaterial::CreateInstance()
{
    return TSceneMaterialStandIns::Create<TStandInProjectMaterial>();
}
SObject* TStandInMotionBlurMaterial::CreateInstance()
{
    return TSceneMaterialStandIns::Create<TStandInMotionBlurMaterial>();
}
SObject* TStandInDistortMaterial::CreateInstance()
{
    return TSceneMaterialStandIns::Create<TStandInDistortMaterial>();
}
SObject* TStandInBloomPreMaterial::CreateInstance()
{
    return TSceneMaterialStandIns::Create<TStandInBloomPreMaterial>();
}
SObject* TStandInGaussBlurMaterial::CreateInstance()
{
    return TSceneMaterialStandIns::Create<TStandInGaussBlurMaterial>();
}
SObject* TStandInBloomPostRenderMaterial::CreateInstance()
{
    return TSceneMaterialStandIns::Create<TStandInBloomPostRenderMaterial>();
}
SObject* TStandInFadeMaterial::CreateInstance()
{
    return TSceneMaterialStandIns::Create<TStandInFadeMaterial>();
}
SObject* TStandInDepthOfFieldMaterial::CreateInstance()
{
    return TSceneMaterialStandIns::Create<TStandInDepthOfFieldMaterial>();
}
SObject* TStandInMotionBlurFadeMaterial::CreateInstance()
{
    return TSceneMaterialStandIns::Create<TStandInMotionBlurFadeMaterial>();
}

TGL_REGISTER_STAND_IN(TStandInTerrainMaterial, "STerrainMaterial", TStandInMaterial,
                      &TStandInTerrainMaterial::CreateInstance, 0);
// The parent is TStandInTexCoordFilter because this class is a filter, not a material.
TGL_REGISTER_STAND_IN(TStandInFrameFilter, "SFrameFilter", TStandInTexCoordFilter,
                      &TStandInFrameFilter::CreateInstance, 0);
TGL_REGISTER_STAND_IN(TStandInFluidMaterial, "SFluidMaterial", TStandInMaterial,
                      &TStandInFluidMaterial::CreateInstance, 0);
// Stands before the two particle variants, which name this class as their parent.
TGL_REGISTER_STAND_IN(TStandInParticleMaterial, "SParticleMaterial", TStandInMaterial,
                      &TStandInParticleMaterial::CreateInstance, 0);
// The registered name is spelled "Particel" while the class says "Particle". Keep the string
// letter for letter: matching it to the class would register a different name.
TGL_REGISTER_STAND_IN(TStandInNoiseParticleMaterial, "SNoiseParticelMaterial",
                      TStandInParticleMaterial, &TStandInNoiseParticleMaterial::CreateInstance, 0);
TGL_REGISTER_STAND_IN(TStandInCorrosionParticleMaterial, "SCorrosionParticelMaterial",
                      TStandInParticleMaterial, &TStandInCorrosionParticleMaterial::CreateInstance,
                      0);
TGL_REGISTER_STAND_IN(TStandInCorrosionMaterial, "SCorrosionMaterial", TStandInMaterial,
                      &TStandInCorrosionMaterial::CreateInstance, 0);
TGL_REGISTER_STAND_IN(TStandInNormalMapMaterial, "SNormalMapMaterial", TStandInMaterial,
                      &TStandInNormalMapMaterial::CreateInstance, 0);
TGL_REGISTER_STAND_IN(TStandInEdgeMaterial, "SEdgeMaterial", TStandInMaterial,
                      &TStandInEdgeMaterial::CreateInstance, 0);
TGL_REGISTER_STAND_IN(TStandInZPassMaterial, "SZPassMaterial", TStandInMaterial,
                      &TStandInZPassMaterial::CreateInstance, 0);
TGL_REGISTER_STAND_IN(TStandInShadowMaterial, "SShadowMaterial", TStandInMaterial,
                      &TStandInShadowMaterial::CreateInstance, 0);
TGL_REGISTER_STAND_IN(TStandInProjectMaterial, "SProjectMaterial", TStandInMaterial,
                      &TStandInProjectMaterial::CreateInstance, 0);
TGL_REGISTER_STAND_IN(TStandInMotionBlurMaterial, "SMotionBlurMaterial", TStandInMaterial,
                      &TStandInMotionBlurMaterial::CreateInstance, 0);
TGL_REGISTER_STAND_IN(TStandInDistortMaterial, "SDistortMaterial", TStandInMaterial,
                      &TStandInDistortMaterial::CreateInstance, 0);
TGL_REGISTER_STAND_IN(TStandInBloomPreMaterial, "SBloomPreMaterial", TStandInMaterial,
                      &TStandInBloomPreMaterial::CreateInstance, 0);
TGL_REGISTER_STAND_IN(TStandInGaussBlurMaterial, "SGaussBlurMaterial", TStandInMaterial,
                      &TStandInGaussBlurMaterial::CreateInstance, 0);
TGL_REGISTER_STAND_IN(TStandInBloomPostRenderMaterial, "SBloomPostRenderMaterial", TStandInMaterial,
                      &TStandInBloomPostRenderMaterial::CreateInstance, 0);
TGL_REGISTER_STAND_IN(TStandInFadeMaterial, "SFadeMaterial", TStandInMaterial,
                      &TStandInFadeMaterial::CreateInstance, 0);
TGL_REGISTER_STAND_IN(TStandInDepthOfFieldMaterial, "SDepthOfFieldMaterial", TStandInMaterial,
                      &TStandInDepthOfFieldMaterial::CreateInstance, 0);
TGL_REGISTER_STAND_IN(TStandInMotionBlurFadeMaterial, "SMotionBlurFadeMaterial", TStandInMaterial,
                      &TStandInMotionBlurFadeMaterial::CreateInstance, 0);
