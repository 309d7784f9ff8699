/*
 * Stores, loads and sizes a bump operator and its three material slots. Serialize uses the same
 * tables of pointers for both directions, so the order of a table is the file order and changing
 * it breaks existing archives. The slots own references, which the destructor gives up.
 */
#include "engine/scene/material/SBumpOperator.h"

#include "engine/base/io/SArchive.h"
#include "engine/scene/material/SMaterialSlot.h"

S_IMPLEMENT_CLASS(SBumpOperator, SFilter);

SBumpOperator::~SBumpOperator()
{
    // Assigning null drops the reference the slot holds.
    SMaterialSlot::Assign(BaseMaterial, nullptr);
    SMaterialSlot::Assign(BumpMap, nullptr);
    SMaterialSlot::Assign(EnvMaterial, nullptr);
}

void SBumpOperator::Serialize(SArchive& archive)
{
    SFilter::Serialize(archive);
    // File order: scale, offset, then the matrix from element 0 to 3.
    float* values[] = {&BumpScale,     &BumpOffset,    &BumpMatrix[0],
                       &BumpMatrix[1], &BumpMatrix[2], &BumpMatrix[3]};
    uint32_t* slotWords[] = {&SlotWord1, &SlotWord2, &SlotWord3};
    SMaterial** slots[] = {&BaseMaterial, &BumpMap, &EnvMaterial};
    if (archive.IsSaving())
    {
        for (float* value : values)
            archive.WriteFloat(*value);
        archive.WriteUInt32(AnimateBump);
        archive.WriteFloat(BumpAnimAmount);
        archive.WriteUInt32(BumpMode);
        for (uint32_t* word : slotWords)
            archive.WriteUInt32(*word);
        for (SMaterial** slot : slots)
            SMaterialSlot::Write(archive, *slot);
        return;
    }
    for (float* value : values)
        archive.ReadFloat(*value);
    archive.ReadUInt32(AnimateBump);
    archive.ReadFloat(BumpAnimAmount);
    archive.ReadUInt32(BumpMode);
    for (uint32_t* word : slotWords)
        archive.ReadUInt32(*word);
    // Loading stops at the first slot that does not read as OK; the slots after it keep what they
    // held, which is null in a fresh object.
    for (SMaterial** slot : slots)
        if (SMaterialSlot::ReadInto(archive, SMaterialSlot::TAccept::TexturesOnly, *slot) !=
            SMaterialSlot::READ_OK)
            return;
}

uint32_t SBumpOperator::GetMemorySize()
{
    return SFilter::GetMemorySize() + SMaterialSlot::SizeOf(BaseMaterial) +
           SMaterialSlot::SizeOf(BumpMap) + SMaterialSlot::SizeOf(EnvMaterial);
}

int32_t SBumpOperator::IsTransparent()
{
    // Only the base decides; a transparent bump map or environment does not count.
    return BaseMaterial != nullptr ? BaseMaterial->IsTransparent() : 0;
}
