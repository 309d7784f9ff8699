/*
 * Keeps the settings and three material slots of a blend, and saves, loads, measures and clears
 * them through SMaterialSlot.
 */
#include "engine/scene/material/SBlendOperator.h"

#include "engine/base/io/SArchive.h"
#include "engine/scene/material/SMaterialSlot.h"

S_IMPLEMENT_CLASS(SBlendOperator, SFilter);

SBlendOperator::~SBlendOperator()
{
    SMaterialSlot::Assign(Material1, nullptr);
    SMaterialSlot::Assign(Material2, nullptr);
    SMaterialSlot::Assign(Mask, nullptr);
}

void SBlendOperator::Serialize(SArchive& archive)
{
    SFilter::Serialize(archive);
    // Saving and loading both walk these two arrays, so their order is the file format.
    uint32_t* words[] = {&ColorOp, &AlphaOp, &InvertMask, &SlotWord1, &SlotWord2, &SlotWord3};
    SMaterial** slots[] = {&Material1, &Material2, &Mask};
    if (archive.IsSaving())
    {
        for (uint32_t* word : words)
            archive.WriteUInt32(*word);
        for (SMaterial** slot : slots)
            SMaterialSlot::Write(archive, *slot);
        return;
    }
    for (uint32_t* word : words)
        archive.ReadUInt32(*word);
    // Loading stops at the first slot that does not read properly; the slots after it keep their
    // values.
    for (SMaterial** slot : slots)
        if (SMaterialSlot::ReadInto(archive, SMaterialSlot::TAccept::TexturesOnly, *slot) !=
            SMaterialSlot::READ_OK)
            return;
}

uint32_t SBlendOperator::GetMemorySize()
{
    return SFilter::GetMemorySize() + SMaterialSlot::SizeOf(Material1) +
           SMaterialSlot::SizeOf(Material2) + SMaterialSlot::SizeOf(Mask);
}

int32_t SBlendOperator::IsTransparent()
{
    // Material1 alone decides; Material2 and Mask are not asked, and an empty Material1 counts as
    // opaque.
    return Material1 != nullptr ? Material1->IsTransparent() : 0;
}
