#pragma once

#include <cstdint>

#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/device/IParticleMaterialSource.h"
#include "engine/scene/material/SBumpOperator.h"
#include "engine/scene/material/SMaterial.h"

class STexCoordFilter;
class STexture;

/// What particle emitters draw with: a texture (and an optional second one compiled as a bump
/// stage), each stage's coordinate filter, a tint and blend settings that default to additive,
/// two-sided and without depth writes. Emitters are drawn in batches, so the material carries a
/// key of the settings that decide its GPU state. Render thread only, as every material.
class SParticleMaterial : public SMaterial, public IParticleMaterialSource
{
    S_DECLARE_CLASS(SParticleMaterial)

public:
    /// The archive version from which the body stores BatchKey.
    static constexpr uint32_t BATCH_KEY_VERSION = 321;
    /// The words BatchKey is computed over.
    static constexpr int32_t BATCH_KEY_WORDS = 13;

    SParticleMaterial();

    /// The material body, the nine words, BatchKey (stored by the writer; older files compute
    /// it after the body), BumpStage's body, Texture and Texture2 as references, then the two
    /// coordinate filters embedded.
    void Serialize(SArchive& archive) override;
    /// The object's own size, ExtraText's length and the two coordinate filters' sizes.
    uint32_t GetMemorySize() override;
    /// Texture's, else 0.
    int32_t IsTransparent() override;

    /// The CRC-32 of the thirteen settings words, little-endian, in the key's order.
    uint32_t ComputeBatchKey() const;

    IParticleMaterialSource* AsParticleMaterial() override { return this; }
    /// The device's particle fields: Texture as the base, the eight words after ParticleWord in
    /// their order, Texture2 as the distortion, the two coordinate filters as the frame filters
    /// and BumpStage's scale, offset, matrix, animation and mode.
    void GetFields(SParticleMaterialFields* fields) override;

    // IMaterial: what the emitter batches compare.
    SGraphicObject* GetTexture() override;
    SGraphicObject* GetTexture2() override;
    uint32_t GetBatchKey() override { return BatchKey; }
    /// The particles' batching rule: neither material is a noise or corrosion kind, and they are
    /// the same object or agree on Texture, GetTexture2 and BatchKey.
    int32_t CanShareBatch(IMaterial* other) override;

    /// Takes a reference to each given object (null: none) and drops the one held.
    void SetTexture(STexture* texture);
    void SetTexture2(STexture* texture);
    void SetCoordFilter1(STexCoordFilter* filter);
    void SetCoordFilter2(STexCoordFilter* filter);

    /// The bump settings for Texture2: an operator held by value, never shared.
    class SBumpStage final : public SBumpOperator
    {
    public:
        SBumpStage() = default;
        ~SBumpStage() override = default;
        SBumpStage(const SBumpStage&) = delete;
        SBumpStage& operator=(const SBumpStage&) = delete;
    };

    uint32_t ParticleWord = 0; ///< stored, not read by the engine
    uint32_t TintColor = 0xFFFFFFFFu;
    uint32_t TintSource = 0; ///< 0 vertex colour, 1 TintColor, 2 both
    uint32_t SecondStage = 0;
    uint32_t StageOpMode = 0;
    uint32_t ComplementArg = 0;
    uint32_t UseCoordFilter = 0;
    uint32_t ExtraStage = 0;
    uint32_t ColorOp = 6;
    STexture* Texture = nullptr;             ///< one reference
    STexture* Texture2 = nullptr;            ///< one reference
    STexCoordFilter* CoordFilter1 = nullptr; ///< owned
    STexCoordFilter* CoordFilter2 = nullptr; ///< owned
    SBumpStage BumpStage;
    uint32_t BatchKey = 0;

protected:
    /// Releases the textures and the coordinate filters.
    ~SParticleMaterial() override;
    /// The bytes of the concrete class, for GetMemorySize.
    virtual uint32_t GetObjectSize() { return sizeof(SParticleMaterial); }
    /// Whether the kind may be batched with other emitters at all.
    virtual int32_t IsBatchableKind() { return 1; }

    /// Reads a resource reference into `slot` (dropping what it held); an object that is not a
    /// T leaves the slot empty.
    template <class T> static void ReadReference(SArchive& archive, T*& slot)
    {
        SGraphicObject* object = nullptr;
        SReadObjectRef(archive, object);
        T* typed = dynamic_cast<T*>(object);
        if (typed == nullptr && object != nullptr)
            object->Release();
        ReleaseReference(slot);
        slot = typed;
    }
    /// Drops the reference `slot` holds.
    template <class T> static void ReleaseReference(T*& slot)
    {
        if (slot != nullptr)
            slot->Release();
        slot = nullptr;
    }

private:
    static void ReadFilter(SArchive& archive, STexCoordFilter*& slot);
    template <class T> static void Assign(T*& slot, T* object)
    {
        if (object != nullptr)
            object->AddRef();
        ReleaseReference(slot);
        slot = object;
    }
};
