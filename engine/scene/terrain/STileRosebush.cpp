/*
 * Loads and saves the bushes of one terrain tile layer as a count followed by fixed-size records.
 * Serialize picks the direction from the archive: saving goes through Write and WriteBlade,
 * loading resets each blade with Init and then fills the stored fields with ReadBlade. The blades
 * in memory are larger than their records, so what the file does not hold comes from Init.
 */
#include "engine/scene/terrain/STileRosebush.h"

#include <cstring>

#include "engine/base/io/SArchive.h"
#include "engine/scene/terrain/STerrainArchive.h"

void STerrainBlade::Init()
{
    // Zeroing comes first because it covers the whole record; the non-zero defaults below would be
    // lost if it ran after them.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    prepareFlag = 1;
    width = 1.0f;
    height = 1.0f;
    color = 0x00FFFFFFu;
    axis = SVector3{-1.0f, 0.0f, 0.0f};
}

namespace
{
using STerrainArchive::Field;

// Reads the stored values of one record in file order; the prepare flag goes to `prepare`.
void ReadBlade(SArchive& archive, STerrainBlade& blade, uint32_t& prepare)
{
    // The order and types here mirror WriteBlade. A value added to one must be added to the other
    // and counted in RECORD_BYTES, or every later record is read out of step.
    Field(archive, blade.localPosition.x);
    Field(archive, blade.localPosition.y);
    Field(archive, blade.localPosition.z);
    for (float& value : blade.scale)
        Field(archive, value);
    for (float& value : blade.params)
        Field(archive, value);
    Field(archive, blade.fileColor);
    Field(archive, blade.valueA);
    Field(archive, blade.valueB);
    Field(archive, blade.valueC);
    Field(archive, blade.valueD);
    Field(archive, blade.extra);
    Field(archive, prepare);
    Field(archive, blade.valueE);
    Field(archive, blade.tilt);
}

void WriteBlade(SArchive& archive, const STerrainBlade& blade)
{
    archive.WriteFloat(blade.localPosition.x)
        .WriteFloat(blade.localPosition.y)
        .WriteFloat(blade.localPosition.z);
    for (float value : blade.scale)
        archive.WriteFloat(value);
    for (float value : blade.params)
        archive.WriteFloat(value);
    archive.WriteUInt32(blade.fileColor).WriteUInt32(blade.valueA).WriteUInt32(blade.valueB);
    archive.WriteFloat(blade.valueC).WriteFloat(blade.valueD).WriteFloat(blade.extra);
    archive.WriteUInt32(blade.prepareFlag);
    archive.WriteFloat(blade.valueE).WriteFloat(blade.tilt);
}
} // namespace

void STileRosebush::Serialize(SArchive& archive)
{
    if (archive.IsSaving() != 0)
    {
        Write(archive);
        return;
    }
    Blades.clear();
    uint32_t count = 0;
    if (STerrainArchive::ReadCount(archive, RECORD_BYTES, count) == 0)
        return;
    // The count has passed ReadCount by now, so the allocation follows a checked number. Three
    // bushes take 4 + 3 * 72 = 220 bytes in the archive.
    Blades.resize(count);
    for (STerrainBlade& blade : Blades)
    {
        blade.Init();
        // The stored flag is dropped: every bush read gets new sway values when prepared.
        uint32_t scratch = 0;
        ReadBlade(archive, blade, scratch);
    }
    // Failure is tested once after the loop, so a list cut short is dropped whole, including
    // records that were read completely.
    if (archive.HasFailed() != 0)
        Blades.clear();
}

void STileRosebush::Write(SArchive& archive) const
{
    archive.WriteUInt32(static_cast<uint32_t>(Blades.size()));
    for (const STerrainBlade& blade : Blades)
        WriteBlade(archive, blade);
}

SArchive& operator>>(SArchive& archive, STileRosebush& list)
{
    // An archive that is saving passes through untouched; without this test Serialize would write
    // the list instead of reading it.
    if (archive.IsSaving() == 0)
        list.Serialize(archive);
    return archive;
}

SArchive& operator<<(SArchive& archive, const STileRosebush& list)
{
    if (archive.IsSaving() != 0)
        list.Write(archive);
    return archive;
}
