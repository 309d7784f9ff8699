#pragma once

#include <cstdint>

#include "engine/base/core/SCRuntime.h"

class IMaterialSource;

/// The material classes the device tells apart, by the names the material
/// family registers them under. Each kind is a tag type named after its
/// class; the classes themselves belong to the material family, which the
/// device does not include.
namespace SMaterialKind
{
#define S_MATERIAL_KIND(ClassName)                                                                 \
    struct ClassName                                                                               \
    {                                                                                              \
        static constexpr const char* NAME = #ClassName;                                            \
    }

// Links of filter chains.
S_MATERIAL_KIND(SFilter);
S_MATERIAL_KIND(STexCoordFilter);
S_MATERIAL_KIND(SColorFilter);
S_MATERIAL_KIND(SBlendOperator);
S_MATERIAL_KIND(SBumpOperator);
// Kinds a material compiles as.
S_MATERIAL_KIND(SBitmapMaterial);
S_MATERIAL_KIND(STexture);
S_MATERIAL_KIND(SFinalMaterial);
S_MATERIAL_KIND(STerrainMaterial);
S_MATERIAL_KIND(SNoiseParticelMaterial);
S_MATERIAL_KIND(SCorrosionParticelMaterial);
S_MATERIAL_KIND(SParticleMaterial);
S_MATERIAL_KIND(SEdgeMaterial);
S_MATERIAL_KIND(SZPassMaterial);
S_MATERIAL_KIND(SFluidMaterial);
S_MATERIAL_KIND(SShadowMaterial);
S_MATERIAL_KIND(SProjectMaterial);
S_MATERIAL_KIND(SMotionBlurMaterial);
S_MATERIAL_KIND(SDistortMaterial);
S_MATERIAL_KIND(SBloomPreMaterial);
S_MATERIAL_KIND(SGaussBlurMaterial);
S_MATERIAL_KIND(SBloomPostRenderMaterial);
S_MATERIAL_KIND(SFadeMaterial);
S_MATERIAL_KIND(SDepthOfFieldMaterial);
S_MATERIAL_KIND(SNormalMapMaterial);
S_MATERIAL_KIND(SCorrosionMaterial);
S_MATERIAL_KIND(SMotionBlurFadeMaterial);

#undef S_MATERIAL_KIND

/// The descriptor registered for `Kind`, or null while no class of that name is registered.
/// The registry is complete before the program starts, so the answer is looked up once.
template <class Kind> const SCRuntime* GetRuntime()
{
    static const SCRuntime* const runtime = SCRuntime::FindClass(Kind::NAME);
    return runtime;
}

/// 1 when the material's object is of the class `runtime` or derives from it; 0 for a null
/// material, a material without object or a null descriptor.
int32_t IsKindOf(IMaterialSource* material, const SCRuntime* runtime);

/// 1 when the material is of kind `Kind` (or derives from it), else 0.
template <class Kind> int32_t Is(IMaterialSource* material)
{
    return IsKindOf(material, GetRuntime<Kind>());
}
} // namespace SMaterialKind
