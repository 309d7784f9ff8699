#pragma once

#include <cstdint>

#include "engine/graphic/device/IFinalMaterialSource.h"
#include "engine/scene/material/SUserMaterial.h"
#include "engine/sceneapi/IFinalMaterial.h"

/// The material meshes name: the roles of a surface (diffuse, opacity, specular with its mask,
/// self-illumination with its mask, detail, and a stored extra slot), each slot holding one
/// reference to any material.
class SFinalMaterial : public SUserMaterial, public IFinalMaterialSource, public IFinalMaterial
{
    S_DECLARE_CLASS(SFinalMaterial)

public:
    static constexpr int32_t SLOT_COUNT = 8;
    static constexpr int32_t WORD_COUNT = 7;

    SFinalMaterial() = default;

    /// The material body, FinalWord1 to FinalWord7, then the eight slot records. A referenced
    /// material is shared (and queued for loading when it is neither loaded nor pending); an
    /// inline slot that cannot be made logs "Warning: Material <name> Alloc Object Failed" and
    /// fails the archive.
    void Serialize(SArchive& archive) override;
    /// The object's own size, ExtraText's length and each slot's size.
    uint32_t GetMemorySize() override;
    /// The object's name.
    const char* GetDisplayName() override { return GetName(); }
    /// 1 for BlendMode 2, a transparent Diffuse or any Opacity; else Transparent.
    int32_t IsTransparent() override;

    IFinalMaterialSource* AsFinalMaterial() override { return this; }
    IMaterialSource* GetDiffuse() override { return Diffuse; }
    IMaterialSource* GetOpacity() override { return Opacity; }
    IMaterialSource* GetSpecular() override { return Specular; }
    IMaterialSource* GetSpecularMask() override { return SpecularMask; }
    IMaterialSource* GetSelfIllum() override { return SelfIllum; }
    IMaterialSource* GetSelfIllumMask() override { return SelfIllumMask; }
    IMaterialSource* GetDetail() override { return Detail; }
    /// The device fills a scratch final material through these: a material that is no
    /// SMaterial leaves the role empty.
    void SetDiffuse(IMaterialSource* diffuse) override;
    void SetOpacity(IMaterialSource* opacity) override;
    /// The blend mode the UI renderer gives its fallbacks (2: blended by the vertices' alpha).
    void SetModeValue(int32_t mode) override { BlendMode = static_cast<uint32_t>(mode); }

    SMaterial* Diffuse = nullptr; ///< each slot: one reference
    SMaterial* Opacity = nullptr;
    SMaterial* Specular = nullptr;
    SMaterial* SpecularMask = nullptr;
    SMaterial* SelfIllum = nullptr;
    SMaterial* SelfIllumMask = nullptr;
    SMaterial* Detail = nullptr;
    SMaterial* ExtraSlot = nullptr;
    uint32_t FinalWords[WORD_COUNT] = {};
    // Run-time, never stored.
    uint32_t RuntimeWord1 = 0;
    uint32_t RuntimeWord2 = 0;

protected:
    /// Releases the eight slots.
    ~SFinalMaterial() override;

private:
    SMaterial** Slot(int32_t index);
};
