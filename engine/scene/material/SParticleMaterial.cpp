/*
 * Stores a particle material's settings, textures and coordinate filters, and decides which
 * materials may be drawn together. Serialize moves the settings in a fixed order and keeps
 * BatchKey in step with them when saving. CanShareBatch turns away kinds that refuse batching
 * before the base class compares the rest. The texture and filter slots each hold one counted
 * reference, replaced by the setters or by loading and dropped on destruction.
 */
#include "engine/scene/material/SParticleMaterial.h"

#include "engine/base/codec/SCrc32.h"
#include "engine/base/io/SArchive.h"
#include "engine/scene/material/STexCoordFilter.h"
#include "engine/scene/texture/STexture.h"

S_IMPLEMENT_CLASS(SParticleMaterial, SMaterial);

SParticleMaterial::SParticleMaterial()
{
    // Particles add their light, show both faces and never hide what is drawn after them.
    DepthWrite = 0;
    TwoSided = 1;
    BlendMode = 3;
}

SParticleMaterial::~SParticleMaterial()
{
    ReleaseReference(Texture);
    ReleaseReference(Texture2);
    ReleaseReference(CoordFilter1);
    ReleaseReference(CoordFilter2);
}

void SParticleMaterial::Serialize(SArchive& archive)
{
    SMaterial::Serialize(archive);
    // The list fixes the file order of the nine words, so inserting or moving one changes the
    // layout for both directions.
    uint32_t* words[] = {&ParticleWord,  &TintColor,      &TintSource, &SecondStage, &StageOpMode,
                         &ComplementArg, &UseCoordFilter, &ExtraStage, &ColorOp};
    if (archive.IsSaving())
    {
        for (uint32_t* word : words)
            archive.WriteUInt32(*word);
        // Settings are public fields that can change without touching the key, so it is computed
        // again here to match the words just written.
        BatchKey = ComputeBatchKey();
        archive.WriteUInt32(BatchKey);
        BumpStage.Serialize(archive);
        SWriteObjectRef(archive, Texture);
        SWriteObjectRef(archive, Texture2);
        SWriteEmbeddedObject(archive, CoordFilter1);
        SWriteEmbeddedObject(archive, CoordFilter2);
        return;
    }
    for (uint32_t* word : words)
        archive.ReadUInt32(*word);
    const bool keyStored = archive.GetVersion() >= BATCH_KEY_VERSION;
    if (keyStored)
        archive.ReadUInt32(BatchKey);
    BumpStage.Serialize(archive);
    ReadReference(archive, Texture);
    ReadReference(archive, Texture2);
    ReadFilter(archive, CoordFilter1);
    ReadFilter(archive, CoordFilter2);
    // Older files carry no key, so it is derived from the settings read above, including those of
    // the base body.
    if (!keyStored)
        BatchKey = ComputeBatchKey();
}

// An embedded object of another type is released and the slot ends up null. Otherwise the slot
// takes over the reference that came with the read, so no AddRef follows.
void SParticleMaterial::ReadFilter(SArchive& archive, STexCoordFilter*& slot)
{
    SGraphicObject* object = nullptr;
    SReadEmbeddedObject(archive, object);
    STexCoordFilter* filter = dynamic_cast<STexCoordFilter*>(object);
    if (filter == nullptr && object != nullptr)
        object->Release();
    ReleaseReference(slot);
    slot = filter;
}

// Returns the key without storing it; the caller assigns BatchKey. The textures and ParticleWord
// are not part of it. The order of the words matters, since a changed order would give new keys
// that no longer match those stored in files.
uint32_t SParticleMaterial::ComputeBatchKey() const
{
    const uint32_t words[BATCH_KEY_WORDS] = {
        BlendMode,      TwoSided,   AlphaTest,  MultiPass,  SecondStage, StageOpMode,  ColorOp,
        UseCoordFilter, ExtraStage, DepthWrite, TintSource, TintColor,   ComplementArg};
    // The key is defined over little-endian words, whatever the host's order.
    uint8_t bytes[BATCH_KEY_WORDS * 4];
    // Each word is laid out lowest byte first, so 0x11223344 becomes 44 33 22 11. The thirteen
    // words fill 52 bytes.
    for (int32_t i = 0; i < BATCH_KEY_WORDS; ++i)
        for (int32_t b = 0; b < 4; ++b)
            bytes[i * 4 + b] = static_cast<uint8_t>((words[i] >> (8 * b)) & 0xFFu);
    return SToCrc32(bytes, static_cast<int32_t>(sizeof(bytes)));
}

// Both sides are asked, so the answer is 0 whichever of the two is an unbatchable kind. A material
// that is not a particle material is left to the base comparison.
int32_t SParticleMaterial::CanShareBatch(IMaterial* other)
{
    if (other == nullptr || IsBatchableKind() == 0)
        return 0;
    SParticleMaterial* particle = dynamic_cast<SParticleMaterial*>(other);
    if (particle != nullptr && particle->IsBatchableKind() == 0)
        return 0;
    return SMaterial::CanShareBatch(other);
}

// Textures and filters are handed over as plain pointers with no reference added, so they must not
// be used after this material drops them.
void SParticleMaterial::GetFields(SParticleMaterialFields* fields)
{
    fields->Base = Texture;
    fields->TFactorColor = TintColor;
    fields->ColorMode = TintSource;
    fields->TwoFrame = SecondStage;
    fields->VertexAlphaBlend = StageOpMode;
    fields->AlphaReplicate = ComplementArg;
    fields->Animated = UseCoordFilter;
    fields->Premultiply = ExtraStage;
    fields->ColorCombine = ColorOp;
    fields->DistortTexture = Texture2;
    fields->FrameFilter = CoordFilter1;
    fields->SecondFrameFilter = CoordFilter2;
    fields->BumpOffset = BumpStage.BumpOffset;
    fields->BumpScale = BumpStage.BumpScale;
    for (int32_t i = 0; i < 4; ++i)
        fields->BumpMatrix[i] = BumpStage.BumpMatrix[i];
    fields->Rotate = BumpStage.AnimateBump;
    fields->RotateScale = BumpStage.BumpAnimAmount;
    fields->Luminance = BumpStage.BumpMode;
}

SGraphicObject* SParticleMaterial::GetTexture()
{
    return Texture;
}

SGraphicObject* SParticleMaterial::GetTexture2()
{
    return Texture2;
}

// Assign references the new object before releasing the old one, so setting the texture already
// held cannot destroy it midway.
void SParticleMaterial::SetTexture(STexture* texture)
{
    Assign(Texture, texture);
}

void SParticleMaterial::SetTexture2(STexture* texture)
{
    Assign(Texture2, texture);
}

void SParticleMaterial::SetCoordFilter1(STexCoordFilter* filter)
{
    Assign(CoordFilter1, filter);
}

void SParticleMaterial::SetCoordFilter2(STexCoordFilter* filter)
{
    Assign(CoordFilter2, filter);
}

// GetObjectSize is virtual, so a derived kind counts its own bytes. The filters are owned and
// counted here, while the referenced textures are left out.
uint32_t SParticleMaterial::GetMemorySize()
{
    uint32_t size = GetObjectSize() + SMaterial::GetMemorySize();
    if (CoordFilter1 != nullptr)
        size += CoordFilter1->GetMemorySize();
    if (CoordFilter2 != nullptr)
        size += CoordFilter2->GetMemorySize();
    return size;
}

int32_t SParticleMaterial::IsTransparent()
{
    return Texture != nullptr ? Texture->IsTransparent() : 0;
}
