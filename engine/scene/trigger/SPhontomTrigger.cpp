/*
 * Stores, copies and resets a list of entries with a few loose values, while its trigger functions
 * do no work. Serialize writes the entry count, the entries, three words and two texts, and reads
 * them back in that same order.
 */
#include "engine/scene/trigger/SPhontomTrigger.h"

#include "engine/base/io/SArchive.h"
#include "engine/scene/skeletal/SSkelFileCount.h"
#include "engine/scene/trigger/STriggerServices.h"

namespace
{
// The frame a phantom trigger answers: beyond every sequence.
constexpr float PHANTOM_NEVER_DUE = 1000000.0f;
// Bytes of one stored entry.
constexpr uint32_t PHANTOM_ENTRY_BYTES = 20;
} // namespace

void SPhontomTrigger::Serialize(SArchive& archive)
{
    SMeshAnimTrigger::Serialize(archive);
    if (archive.IsSaving())
    {
        archive.WriteUInt32(static_cast<uint32_t>(phantoms.size()));
        // The stored order puts c before b, unlike the struct, so the read loop has to name the
        // fields in this same order.
        for (const SPhontom& p : phantoms)
            archive.WriteFloat(p.a).WriteFloat(p.c).WriteFloat(p.b).WriteFloat(p.d).WriteUInt32(
                p.e);
        archive.WriteUInt32(phantomValueA).WriteUInt32(phantomValueB).WriteUInt32(phantomValueC);
        archive.WriteString(phantomTextA).WriteString(phantomTextB);
        return;
    }
    // Old entries go before the count is read, so a refused count leaves an empty list; the words
    // and texts then keep their earlier values.
    phantoms.clear();
    uint32_t count = 0;
    // The entry size is four floats and one word of 4 bytes each, 20 in all, and must change along
    // with the entry layout.
    if (SReadCheckedCount(archive, count, PHANTOM_ENTRY_BYTES) == 0)
        return;
    phantoms.resize(count);
    for (SPhontom& p : phantoms)
        archive.ReadFloat(p.a).ReadFloat(p.c).ReadFloat(p.b).ReadFloat(p.d).ReadUInt32(p.e);
    archive.ReadUInt32(phantomValueA).ReadUInt32(phantomValueB).ReadUInt32(phantomValueC);
    archive.ReadString(phantomTextA).ReadString(phantomTextB);
}

int32_t SPhontomTrigger::CopyFrom(SGraphicObject* target)
{
    const int32_t result = SMeshAnimTrigger::CopyFrom(target);
    if (SPhontomTrigger* copy = STriggerCopyTarget(target, this))
    {
        copy->phantoms = phantoms;
        copy->phantomValueA = phantomValueA;
        copy->phantomValueB = phantomValueB;
        copy->phantomTextA = phantomTextA;
        copy->phantomValueC = phantomValueC;
        copy->phantomTextB = phantomTextB;
    }
    return result;
}

int32_t SPhontomTrigger::Trigger(SObject* /*owner*/, SMeshAnimChannel* /*channel*/,
                                 float /*prevFrame*/, float /*curFrame*/)
{
    return 1;
}

void SPhontomTrigger::Reset()
{
    phantoms.clear();
    phantomValueB = 0;
    phantomValueC = 0;
}

float SPhontomTrigger::GetTime()
{
    // A window from frame 0 to 30, for example, does not contain 1000000.
    return PHANTOM_NEVER_DUE;
}

// The empty body replaces the base behaviour, since the base method is not called.
void SPhontomTrigger::OnOwnerAttached(SObject* /*owner*/, SMeshAnimChannel* /*channel*/)
{
}
