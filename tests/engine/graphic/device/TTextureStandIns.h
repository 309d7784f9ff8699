#pragma once

// Stand-ins of the material family's texture classes, registered with the
// class registry under the family's names and bases ("SMaterial",
// "SBitmapMaterial", "STexture", "SCubeMapTexture", "SRenderTargetTexture"),
// so that the device tells their kinds apart as it does the real ones'.
// Their fields are public: tests set them up and read what the device did.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/device/IAniTextureSource.h"
#include "engine/graphic/device/IBitmapMaterialSource.h"
#include "engine/graphic/device/IMaterialSource.h"
#include "engine/graphic/device/ITextureSource.h"
#include "engine/graphic/device/SMaterialRenderFields.h"
#include "engine/sceneapi/IMaterial.h"
#include "engine/sceneapi/IMaterialInputs.h"
#include "engine/sceneapi/ITexture.h"
#include "tests/engine/sceneapi/TSceneApiDefaults.h"

// Registers a stand-in under the family's class name with the family's base (in the stand-in's
// source file).
#define TGL_REGISTER_STAND_IN(ClassName, FamilyName, BaseClass, Creator, Abstract)                 \
    SCRuntime ClassName::s_runtime = {                                                             \
        FamilyName, sizeof(ClassName), Creator, &BaseClass::s_runtime, nullptr, 0, Abstract};      \
    static SClassRegistrar s_registrar##ClassName(&ClassName::s_runtime)

// Releases the reference a stand-in is made with.
struct TReleaseObject
{
    void operator()(SObject* object) const { object->Release(); }
};
template <class T> using TStandInPtr = std::unique_ptr<T, TReleaseObject>;

template <class T> TStandInPtr<T> TMakeStandIn(const char* name)
{
    TStandInPtr<T> object(new T());
    object->SetName(name);
    return object;
}

// One mip level: its bytes (their count is what the level reports) and its size.
struct TMipLevel
{
    std::vector<uint8_t> Bytes;
    uint32_t Width = 0;
    uint32_t Height = 0;
};

// "SMaterial": abstract in the family; no texture unless a test gives it a handle. Its render
// fields and placement values are the base's, with its defaults.
class TStandInMaterial : public SGraphicObject,
                         public IMaterialSource,
                         public TMaterialDefaults,
                         public IMaterialInputs
{
    S_DECLARE_CLASS(TStandInMaterial)

public:
    void MarkUsed() override { ++UsedMarks; }
    // The inputs, colour and operation draw paths write, kept as given; kinds that read one
    // of them also take it into their own fields.
    void SetInput(uint32_t slot, SGraphicObject* input) override
    {
        if (slot < 2)
            Inputs[slot] = input;
    }
    void SetColor(uint32_t argb) override { InputColor = argb; }
    void SetOperation(uint32_t operation) override { Operation = operation; }
    SGraphicObject* GetTexture() override { return Texture; }
    SGraphicObject* GetTexture2() override { return Texture2; }
    uint32_t GetBatchKey() override { return BatchKey; }
    SGraphicObject* GetMaterialObject() override { return this; }
    uint64_t GetTextureHandle() override { return TextureHandle; }
    uint32_t GetTextureFlags() override { return 0; }
    void GetRenderFields(SMaterialRenderFields* fields) override { *fields = Fields; }
    void GetParams(SMaterialParams* params) override { *params = Params; }
    void SetParams(const SMaterialParams& params) override { Params = params; }
    void SetRenderFields(const SMaterialRenderFields& fields) override { Fields = fields; }

    uint64_t TextureHandle = IMaterialSource::NO_TEXTURE;
    uint32_t UsedMarks = 0; // MarkUsed calls so far
    SGraphicObject* Inputs[2] = {};
    // What the particle batching rule compares.
    SGraphicObject* Texture = nullptr;
    SGraphicObject* Texture2 = nullptr;
    uint32_t BatchKey = 0;
    uint32_t InputColor = 0;
    uint32_t Operation = 0;
    SMaterialRenderFields Fields;
    SMaterialParams Params;

protected:
    ~TStandInMaterial() override = default;
};

// "SBitmapMaterial": the texture operations with the base class's answers,
// a revision, and a record of load requests and releases of image data; a
// render source with a count of the drawings of its content, and an alpha
// texture, as tests set them.
class TStandInBitmapMaterial : public TStandInMaterial,
                               public ITextureSource,
                               public IBitmapMaterialSource
{
    S_DECLARE_CLASS(TStandInBitmapMaterial)

public:
    IBitmapMaterialSource* AsBitmapMaterial() override { return this; }
    IMaterialSource* GetRenderSource() override { return RenderSource; }
    void RenderContent(IRenderInterface* renderInterface) override
    {
        ++RenderContentCalls;
        ContentDrawnBy = renderInterface;
    }
    uint32_t GetPixelFormat() override { return Format; }
    IMaterialSource* GetAlphaTexture() override { return AlphaTexture; }

    SGraphicObject* GetTextureObject() override { return this; }
    uint32_t GetTextureFlags() override { return Revision; }
    ITextureSource* AsTextureSource() override { return this; }
    const void* GetMipSize(uint32_t mip, uint32_t* width, uint32_t* height,
                           uint32_t* byteCount) override;
    void ReleaseImageData() override { ++ReleaseCount; }
    int32_t HasImageData() override { return ImageData; }
    uint32_t GetWidthInt() override { return Width; }
    uint32_t GetHeightInt() override { return Height; }
    uint32_t GetMipCount() override { return 0; }
    uint32_t GetTextureSetting0() override { return Format; }
    uint32_t GetTextureSetting1() override { return AddressU; }
    uint32_t GetTextureSetting2() override { return AddressV; }
    uint32_t GetTextureSetting4() override { return MinFilter; }
    uint32_t GetTextureSetting5() override { return MagFilter; }
    uint32_t GetHasDepth() override { return 0; }
    const void* GetFaceMipData(uint32_t face, uint32_t mip, uint32_t* width, uint32_t* height,
                               uint32_t* byteCount) override;

    // Records the request and marks the load pending, as a queued load is.
    int32_t LoadOverlapped(int32_t priority) override;
    // The load ends: loaded (1) or failed (0); pending is cleared.
    void EndLoad(int32_t loaded);

    uint32_t Revision = 1;
    int32_t ImageData = 0;
    uint32_t Width = 0;
    uint32_t Height = 0;
    uint32_t Format = 0;
    uint32_t AddressU = 3;
    uint32_t AddressV = 3;
    uint32_t MinFilter = 2;
    uint32_t MagFilter = 2;
    std::vector<int32_t> LoadRequests; // priorities, in order
    uint32_t ReleaseCount = 0;
    IMaterialSource* RenderSource = nullptr; // borrowed
    IMaterialSource* AlphaTexture = nullptr; // borrowed
    uint32_t RenderContentCalls = 0;
    IRenderInterface* ContentDrawnBy = nullptr;

protected:
    ~TStandInBitmapMaterial() override = default;
};

// "STexture": a 2-D texture with its levels, loaded when made; what the UI renderer writes
// lands in the fields.
class TStandInTexture : public TStandInBitmapMaterial, public ITexture
{
    S_DECLARE_CLASS(TStandInTexture)

public:
    TStandInTexture();

    void SetAddressing(uint32_t addressU, uint32_t addressV) override
    {
        AddressU = addressU;
        AddressV = addressV;
    }
    void SetFilters(uint32_t minFilter, uint32_t magFilter, uint32_t mipFilter) override
    {
        MinFilter = minFilter;
        MagFilter = magFilter;
        MipFilter = mipFilter;
    }
    void SetSize(uint32_t width, uint32_t height) override
    {
        Width = width;
        Height = height;
    }
    void SetMipCount(uint32_t count) override { MipCountSet = count; }
    void SetPixelFormat(uint32_t format) override { Format = format; }
    void SetKeepData(int32_t keep) override { KeepImageData = keep; }
    void SetLoadState(int32_t state) override { LoadState = state; }
    void SetUrl(const char* url) override { Url = url != nullptr ? url : ""; }
    int32_t AllocateLevel(uint32_t byteCount, uint32_t width, uint32_t height) override;
    uint8_t* GetLevelData(uint32_t* width, uint32_t* height, uint32_t* byteCount) override;
    void IncrementRevision() override { ++Revision; }
    // Back to not loaded, no load running.
    void Unload()
    {
        m_loaded.store(0);
        m_failed.store(0);
        ClearLoadRequest();
    }

    const void* GetMipSize(uint32_t mip, uint32_t* width, uint32_t* height,
                           uint32_t* byteCount) override;
    void ReleaseImageData() override;
    int32_t HasImageData() override;
    uint32_t GetMipCount() override { return static_cast<uint32_t>(Mips.size()); }

    // Levels of `format` from `width` x `height` down, halving each time (at least 1), each
    // holding `bytesOf(w, h)` bytes of a counting pattern.
    void MakeLevels(uint32_t format, uint32_t width, uint32_t height, uint32_t levels,
                    uint64_t (*bytesOf)(uint32_t format, uint32_t w, uint32_t h));

    std::vector<TMipLevel> Mips;
    int32_t KeepImageData = 0;
    uint32_t MipFilter = 0;
    uint32_t MipCountSet = 0;
    int32_t LoadState = 0;
    std::string Url;
    std::vector<uint32_t> MipsAsked; // levels GetMipSize was asked for, in order

protected:
    ~TStandInTexture() override = default;
};

// "SAniTexture": the texture of its current frame (borrowed); loaded when made.
class TStandInAniTexture : public TStandInTexture, public IAniTextureSource
{
    S_DECLARE_CLASS(TStandInAniTexture)

public:
    IAniTextureSource* AsAniTexture() override { return this; }
    IMaterialSource* GetCurrentTexture() override { return CurrentFrame; }

    IMaterialSource* CurrentFrame = nullptr;

protected:
    ~TStandInAniTexture() override = default;
};

// "SCubeMapTexture": six faces of levels; the level count is the declared one.
class TStandInCubeMapTexture : public TStandInTexture
{
    S_DECLARE_CLASS(TStandInCubeMapTexture)

public:
    const void* GetFaceMipData(uint32_t face, uint32_t mip, uint32_t* width, uint32_t* height,
                               uint32_t* byteCount) override;
    void ReleaseImageData() override;
    int32_t HasImageData() override;
    uint32_t GetMipCount() override { return MipLevels; }

    // Every face gets the levels MakeLevels would make.
    void MakeFaces(uint32_t format, uint32_t width, uint32_t height, uint32_t levels,
                   uint64_t (*bytesOf)(uint32_t format, uint32_t w, uint32_t h));

    std::vector<TMipLevel> Faces[6];
    uint32_t MipLevels = 5;

protected:
    ~TStandInCubeMapTexture() override = default;
};

// "SRenderTargetTexture": always has image data; size, format and depth.
class TStandInRenderTargetTexture : public TStandInBitmapMaterial
{
    S_DECLARE_CLASS(TStandInRenderTargetTexture)

public:
    TStandInRenderTargetTexture() { ImageData = 1; }
    uint32_t GetHasDepth() override { return HasDepth; }

    uint32_t HasDepth = 0;

protected:
    ~TStandInRenderTargetTexture() override = default;
};
