#pragma once

#include <cstdint>

class IAniTextureSource;
class ITerrainMaterialSource;
class IFluidMaterialSource;
class IParticleMaterialSource;
class INoiseParticleMaterialSource;
class ICorrosionMaterialSource;
class ICorrosionParticleMaterialSource;
class INormalMapMaterialSource;
class IEdgeMaterialSource;
class IZPassMaterialSource;
class IShadowMaterialSource;
class IProjectMaterialSource;
class IMotionBlurMaterialSource;
class IDistortMaterialSource;
class IBloomPreMaterialSource;
class IGaussBlurMaterialSource;
class IBloomPostRenderMaterialSource;
class IFadeMaterialSource;
class IDepthOfFieldMaterialSource;
class IMotionBlurFadeMaterialSource;
class IFrameFilterSource;
class IBitmapMaterialSource;
class IBlendOperatorSource;
class IBumpOperatorSource;
class IColorArgumentSource;
class IColorFilterSource;
class IFilterSource;
class IFinalMaterialSource;
class ITexCoordFilterSource;
class ITextureSource;
class SGraphicObject;
struct SMaterialParams;
struct SMaterialRenderFields;

/// What the device reads of every engine material (the material family's
/// classes, "SMaterial" and its kinds): the object behind it, whose class is
/// the material's kind and whose reference count is the material's, the
/// handle and revision of its GPU texture, and the views of the kinds whose
/// data the device reads. The device tells kinds apart with IsKindOf against
/// the registered class names (SMaterialKind) and reads a kind's data through
/// its view only. Render thread only.
class IMaterialSource
{
public:
    /// The engine object behind the view (borrowed).
    virtual SGraphicObject* GetMaterialObject() = 0;
    /// The resource key the device keeps the material's GPU texture under; all bits set when
    /// the material has no texture.
    virtual uint64_t GetTextureHandle() = 0;
    /// The texture's revision: the device uploads again when it differs from its own copy's.
    virtual uint32_t GetTextureFlags() = 0;
    /// Copies the material base's render fields into `fields`.
    virtual void GetRenderFields(SMaterialRenderFields* fields) = 0;
    /// Copies the material base's run-time parameters into `params`.
    virtual void GetParams(SMaterialParams* params) = 0;
    /// Sets the material base's run-time parameters.
    virtual void SetParams(const SMaterialParams& params) = 0;
    /// Sets the material base's render fields (the device fills its own scratch materials).
    virtual void SetRenderFields(const SMaterialRenderFields& fields) = 0;

    /// The texture data of a bitmap material ("SBitmapMaterial" and below), else null.
    virtual ITextureSource* AsTextureSource() { return nullptr; }
    /// The filter of a filter ("SFilter" and below), else null.
    virtual IFilterSource* AsFilter() { return nullptr; }
    /// The texture-coordinate filter of one ("STexCoordFilter" and below), else null.
    virtual ITexCoordFilterSource* AsTexCoordFilter() { return nullptr; }
    /// The colour filter of one ("SColorFilter"), else null.
    virtual IColorFilterSource* AsColorFilter() { return nullptr; }
    /// The bitmap material of one ("SBitmapMaterial" and below), else null.
    virtual IBitmapMaterialSource* AsBitmapMaterial() { return nullptr; }
    /// The animated texture of one ("SAniTexture"), else null.
    virtual IAniTextureSource* AsAniTexture() { return nullptr; }
    /// The colour argument of one ("SColorArgument" and below), else null.
    virtual IColorArgumentSource* AsColorArgument() { return nullptr; }
    /// The blend operator of one ("SBlendOperator"), else null.
    virtual IBlendOperatorSource* AsBlendOperator() { return nullptr; }
    /// The bump operator of one ("SBumpOperator"), else null.
    virtual IBumpOperatorSource* AsBumpOperator() { return nullptr; }
    /// The final material of one ("SFinalMaterial"), else null.
    virtual IFinalMaterialSource* AsFinalMaterial() { return nullptr; }

    /// The frame-animation filter of a particle's frame filter, else null.
    virtual IFrameFilterSource* AsFrameFilter() { return nullptr; }
    // The views of the kinds that compile with a program of their own, each null for a
    // material of another kind.
    virtual ITerrainMaterialSource* AsTerrainMaterial() { return nullptr; }
    virtual IFluidMaterialSource* AsFluidMaterial() { return nullptr; }
    /// Also given by the particle kinds (noise and corrosion particles).
    virtual IParticleMaterialSource* AsParticleMaterial() { return nullptr; }
    virtual INoiseParticleMaterialSource* AsNoiseParticleMaterial() { return nullptr; }
    virtual ICorrosionMaterialSource* AsCorrosionMaterial() { return nullptr; }
    virtual ICorrosionParticleMaterialSource* AsCorrosionParticleMaterial() { return nullptr; }
    virtual INormalMapMaterialSource* AsNormalMapMaterial() { return nullptr; }
    virtual IEdgeMaterialSource* AsEdgeMaterial() { return nullptr; }
    virtual IZPassMaterialSource* AsZPassMaterial() { return nullptr; }
    virtual IShadowMaterialSource* AsShadowMaterial() { return nullptr; }
    virtual IProjectMaterialSource* AsProjectMaterial() { return nullptr; }
    virtual IMotionBlurMaterialSource* AsMotionBlurMaterial() { return nullptr; }
    virtual IDistortMaterialSource* AsDistortMaterial() { return nullptr; }
    virtual IBloomPreMaterialSource* AsBloomPreMaterial() { return nullptr; }
    virtual IGaussBlurMaterialSource* AsGaussBlurMaterial() { return nullptr; }
    virtual IBloomPostRenderMaterialSource* AsBloomPostRenderMaterial() { return nullptr; }
    virtual IFadeMaterialSource* AsFadeMaterial() { return nullptr; }
    virtual IDepthOfFieldMaterialSource* AsDepthOfFieldMaterial() { return nullptr; }
    virtual IMotionBlurFadeMaterialSource* AsMotionBlurFadeMaterial() { return nullptr; }

    /// Material handle meaning "no texture".
    static constexpr uint64_t NO_TEXTURE = ~uint64_t(0);

protected:
    ~IMaterialSource() = default;
};
