/*
 * Keeps the drawing state common to all materials and moves it three ways: to and from an archive,
 * and through the render-field and parameter records. Derived classes call Serialize first and
 * then store their own fields, so the length of this body decides where theirs begin.
 * CanShareBatch compares two materials for batching, and MarkUsed resets the idle bookkeeping.
 */
#include "engine/scene/material/SMaterial.h"

#include "engine/base/io/SArchive.h"
#include "engine/graphic/device/SMaterialRenderFields.h"

S_IMPLEMENT_ABSTRACT_CLASS(SMaterial, SGraphicObject);

SMaterial::SMaterial() = default;

SMaterial::~SMaterial() = default;

void SMaterial::Serialize(SArchive& archive)
{
    SGraphicObject::Serialize(archive);
    if (archive.IsSaving())
    {
        // The archive holds bare values without names, so this order must match the reads below
        // exactly. DepthFunc is not stored and keeps its run-time value after a load.
        archive.WriteUInt32(DepthWrite);
        archive.WriteUInt32(MultiPass);
        archive.WriteUInt32(Transparent);
        archive.WriteUInt32(AlphaTest);
        archive.WriteUInt32(TwoSided);
        archive.WriteFloat(TexScale);
        archive.WriteUInt32(AlphaRef);
        archive.WriteUInt32(BlendMode);
        archive.WriteString(ExtraText);
        archive.WriteUInt32(ExtraValue);
        archive.WriteUInt32(AlphaBlendOverride);
        return;
    }
    archive.ReadUInt32(DepthWrite);
    archive.ReadUInt32(MultiPass);
    archive.ReadUInt32(Transparent);
    archive.ReadUInt32(AlphaTest);
    archive.ReadUInt32(TwoSided);
    archive.ReadFloat(TexScale);
    archive.ReadUInt32(AlphaRef);
    archive.ReadUInt32(BlendMode);
    archive.ReadString(ExtraText);
    archive.ReadUInt32(ExtraValue);
    // Older files end the body before the override; the next class's fields follow at once.
    if (archive.GetVersion() >= ALPHA_BLEND_OVERRIDE_VERSION)
        archive.ReadUInt32(AlphaBlendOverride);
}

// Counts only the characters of ExtraText; a derived class adds its own object size, as
// SFinalMaterial does.
uint32_t SMaterial::GetMemorySize()
{
    return static_cast<uint32_t>(ExtraText.size());
}

// Takes the same ten fields that SetRenderFields puts back, so the pair can save and restore a
// material's state. ExtraText and ExtraValue are not part of it.
void SMaterial::GetRenderFields(SMaterialRenderFields* fields)
{
    fields->DepthWrite = DepthWrite;
    fields->MultiPass = MultiPass;
    fields->Transparent = Transparent;
    fields->AlphaTest = AlphaTest;
    fields->TwoSided = TwoSided;
    fields->DepthFunc = DepthFunc;
    fields->TexScale = TexScale;
    fields->AlphaRef = AlphaRef;
    fields->BlendMode = BlendMode;
    fields->AlphaBlendOverride = AlphaBlendOverride;
}

void SMaterial::SetRenderFields(const SMaterialRenderFields& fields)
{
    DepthWrite = fields.DepthWrite;
    MultiPass = fields.MultiPass;
    Transparent = fields.Transparent;
    AlphaTest = fields.AlphaTest;
    TwoSided = fields.TwoSided;
    DepthFunc = fields.DepthFunc;
    TexScale = fields.TexScale;
    AlphaRef = fields.AlphaRef;
    BlendMode = fields.BlendMode;
    AlphaBlendOverride = fields.AlphaBlendOverride;
}

// Copies both three-part vectors and both values; SetParams is the exact reverse, so a new
// parameter must be added to both.
void SMaterial::GetParams(SMaterialParams* params)
{
    for (int i = 0; i < 3; ++i)
    {
        params->ParamVectorA[i] = ParamVectorA[i];
        params->ParamVectorB[i] = ParamVectorB[i];
    }
    params->ParamValueA = ParamValueA;
    params->ParamValueB = ParamValueB;
}

void SMaterial::SetParams(const SMaterialParams& params)
{
    for (int i = 0; i < 3; ++i)
    {
        ParamVectorA[i] = params.ParamVectorA[i];
        ParamVectorB[i] = params.ParamVectorB[i];
    }
    ParamValueA = params.ParamValueA;
    ParamValueB = params.ParamValueB;
}

int32_t SMaterial::CanShareBatch(IMaterial* other)
{
    // A material always batches with itself, so the virtual getters need not be asked.
    if (other == this)
        return 1;
    // The null test must come first, as the rest calls through other. Both textures and the batch
    // key have to match; one difference gives 0.
    return other != nullptr && GetTexture() == other->GetTexture() &&
                   GetTexture2() == other->GetTexture2() && GetBatchKey() == other->GetBatchKey()
               ? 1
               : 0;
}

void SMaterial::MarkUsed()
{
    // Both fields are set together, so a material marked as used this frame also starts its idle
    // time again from zero.
    IdleTime = 0.0f;
    UsedThisFrame = 1;
}
