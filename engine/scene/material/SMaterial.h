#pragma once

#include <cstdint>
#include <string>

#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/device/IMaterialSource.h"
#include "engine/graphic/device/SRenderResource.h"
#include "engine/sceneapi/IMaterial.h"

class SArchive;

/// The base of every material: an engine resource (folder "Texture/") and a
/// render resource that the device compiles into GPU state. It carries the
/// render fields every pass reads, a name and a word stored for the terrain,
/// and four run-time parameters that are never stored. Not creatable by name.
///
/// Threads: Serialize on the loader's completion thread (normally the render
/// thread) or the thread that saves; everything else on the render thread.
class SMaterial : public SGraphicObject,
                  public SRenderResource,
                  public IMaterialSource,
                  public IMaterial
{
    S_DECLARE_CLASS(SMaterial)

public:
    /// The archive version from which the body holds AlphaBlendOverride.
    static constexpr uint32_t ALPHA_BLEND_OVERRIDE_VERSION = 324;

    SMaterial();

    /// The material body: the eleven stored fields in their order.
    void Serialize(SArchive& archive) override;
    /// The length of ExtraText.
    uint32_t GetMemorySize() override;

    /// Kept slots of the operation table; 0 in every material.
    virtual int32_t Reserved1() { return 0; }
    virtual int32_t Reserved2() { return 0; }
    virtual int32_t Reserved3() { return 0; }
    virtual int32_t Reserved4() { return 0; }
    /// The name shown for the material, or null (the base has none).
    virtual const char* GetDisplayName() { return nullptr; }
    /// The size of the material's image; 0 in the base.
    virtual float GetWidth() { return 0.0f; }
    virtual float GetHeight() { return 0.0f; }
    /// 1 when the material sorts as transparent; 0 in the base.
    virtual int32_t IsTransparent() { return 0; }

    // IMaterialSource: no texture in the base.
    SGraphicObject* GetMaterialObject() override { return this; }
    uint64_t GetTextureHandle() override { return NO_TEXTURE; }
    uint32_t GetTextureFlags() override { return 0; }
    void GetRenderFields(SMaterialRenderFields* fields) override;
    void GetParams(SMaterialParams* params) override;
    void SetParams(const SMaterialParams& params) override;
    void SetRenderFields(const SMaterialRenderFields& fields) override;

    // SRenderResource: the texture's key and revision in textures, none here.
    uint64_t GetResourceKey() override { return NO_TEXTURE; }
    uint32_t GetRevision() override { return 0; }

    // IMaterial. The base batches with no other material: it has no texture, no second
    // texture and batch key 0 (the particle materials answer their own).
    void MarkUsed() override;
    SGraphicObject* GetTexture() override { return nullptr; }
    SGraphicObject* GetTexture2() override { return nullptr; }
    uint32_t GetBatchKey() override { return 0; }
    /// 1 for the same material, or one with the same texture, second texture and batch key.
    int32_t CanShareBatch(IMaterial* other) override;

    uint32_t DepthWrite = 1;
    uint32_t MultiPass = 0;
    uint32_t Transparent = 0;
    uint32_t AlphaTest = 0;
    uint32_t TwoSided = 0;
    uint32_t DepthFunc = 3; ///< not stored: only code sets it
    float TexScale = 1.0f;
    uint32_t AlphaRef = 0;
    uint32_t BlendMode = 0;
    std::string ExtraText;
    uint32_t ExtraValue = 0;
    uint32_t AlphaBlendOverride = 0;
    // Run-time parameters, never stored.
    float ParamVectorA[3] = {};
    float ParamVectorB[3] = {};
    float ParamValueA = 0.0f;
    float ParamValueB = 0.0f;
    // Use marks of the idle sweep, never stored.
    float IdleTime = 0.0f;
    uint32_t UsedThisFrame = 0;

protected:
    ~SMaterial() override;
};
