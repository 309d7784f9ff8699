/*
 * Loads, saves, measures and releases the eight material slots of a surface in loops over Slot,
 * which fixes their order. SMaterialSlot does the reference work for each slot. Serialize puts the
 * base body first, then FinalWords, then the slots, and both directions must keep that order.
 */
#include "engine/scene/material/SFinalMaterial.h"

#include <string>

#include "engine/base/io/SArchive.h"
#include "engine/base/resource/IResourceHost.h"
#include "engine/scene/material/SMaterialSlot.h"

S_IMPLEMENT_CLASS(SFinalMaterial, SUserMaterial);

namespace
{
// A null source and an object that is no SMaterial both give null, which empties the role in the
// setters.
SMaterial* MaterialOf(IMaterialSource* source)
{
    return source != nullptr ? dynamic_cast<SMaterial*>(source->GetMaterialObject()) : nullptr;
}
} // namespace

SFinalMaterial::~SFinalMaterial()
{
    for (int32_t i = 0; i < SLOT_COUNT; ++i)
        SMaterialSlot::Assign(*Slot(i), nullptr);
}

SMaterial** SFinalMaterial::Slot(int32_t index)
{
    // This is also the order of the stored slot records, so moving an entry would load existing
    // files into the wrong roles. The index must lie in 0 to 7.
    SMaterial** slots[SLOT_COUNT] = {&Diffuse,   &Opacity,       &Specular, &SpecularMask,
                                     &SelfIllum, &SelfIllumMask, &Detail,   &ExtraSlot};
    return slots[index];
}

void SFinalMaterial::Serialize(SArchive& archive)
{
    SMaterial::Serialize(archive);
    if (archive.IsSaving())
    {
        for (uint32_t word : FinalWords)
            archive.WriteUInt32(word);
        for (int32_t i = 0; i < SLOT_COUNT; ++i)
            SMaterialSlot::Write(archive, *Slot(i));
        return;
    }
    for (uint32_t& word : FinalWords)
        archive.ReadUInt32(word);
    for (int32_t i = 0; i < SLOT_COUNT; ++i)
    {
        const int32_t result =
            SMaterialSlot::ReadInto(archive, SMaterialSlot::TAccept::AnyMaterial, *Slot(i));
        if (result == SMaterialSlot::READ_OK)
            continue;
        // Only a material that could not be made is logged; other failures end the load silently.
        // Either way the later slots are not read.
        if (result == SMaterialSlot::READ_NOT_MADE)
            SGraphicOutputLine(std::string("Warning: Material ") + GetName() +
                               " Alloc Object Failed");
        return;
    }
}

uint32_t SFinalMaterial::GetMemorySize()
{
    uint32_t size = static_cast<uint32_t>(sizeof(SFinalMaterial)) + SMaterial::GetMemorySize();
    for (int32_t i = 0; i < SLOT_COUNT; ++i)
        size += SMaterialSlot::SizeOf(*Slot(i));
    return size;
}

int32_t SFinalMaterial::IsTransparent()
{
    // An opacity material counts by its presence alone, without being asked whether it is
    // transparent itself.
    if (BlendMode == 2 || (Diffuse != nullptr && Diffuse->IsTransparent() != 0) ||
        Opacity != nullptr)
        return 1;
    return static_cast<int32_t>(Transparent);
}

void SFinalMaterial::SetDiffuse(IMaterialSource* diffuse)
{
    SMaterialSlot::Assign(Diffuse, MaterialOf(diffuse));
}

void SFinalMaterial::SetOpacity(IMaterialSource* opacity)
{
    SMaterialSlot::Assign(Opacity, MaterialOf(opacity));
}
