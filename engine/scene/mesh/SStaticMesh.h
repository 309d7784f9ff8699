#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "engine/base/math/SBox.h"
#include "engine/base/math/SQuaternion.h"
#include "engine/base/math/SVector3.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/pipeline/SRawIndexStream.h"
#include "engine/scene/mesh/SStaticMeshRecords.h"
#include "engine/scene/mesh/SStaticMeshStreams.h"
#include "engine/scene/particle/ISpawnMesh.h"

class SEffect;
class SMaterial;

/// A particle effect every instance of a mesh carries, placed relative to the instance.
struct SMeshAttachedEffect
{
    SEffect* effect = nullptr; ///< one reference, or null
    SVector3 position{0.0f, 0.0f, 0.0f};
    SQuaternion rotation{0.0f, 0.0f, 0.0f, 1.0f};
    SVector3 scale{1.0f, 1.0f, 1.0f};
};

/// The geometry of a rigid model placed in maps: a vertex array, up to four coordinate
/// channels, 16-bit indices, sections drawn each with its own material, a local box, leaf
/// billboards with their material and settings, and the effects its instances carry. Shared by
/// reference between the instances; it never draws itself.
///
/// Registered as "SStaticMesh" (folder "Mesh/"). The file is outside input: every count is
/// checked against the bytes left before its array is read, and every index and section range
/// against the arrays, so that nothing drawn later reads past them. Render thread after load.
class SStaticMesh : public SGraphicObject, public ISpawnMesh
{
    S_DECLARE_CLASS(SStaticMesh)

public:
    static constexpr uint32_t MAX_UV_CHANNELS = 4;
    static constexpr uint32_t LEAF_BILL_SETTING_COUNT = 15;
    /// Bytes each attached effect adds to the memory size.
    static constexpr uint32_t ATTACHED_EFFECT_BYTES = 48;

    SStaticMesh();

    /// The mesh's file body; a count that the bytes left cannot hold, more than four
    /// channels, an index at or past the vertex count or a section outside the arrays fails the
    /// archive (the mesh is left empty).
    void Serialize(SArchive& archive) override;
    /// Clears pending; -1 clears loaded and failed, nonzero loads, 0 fails.
    void FileOverlapAsynComplete(void* reserved, int32_t result) override;
    uint32_t GetMemorySize() override;

    /// Releases the materials, the effects and the arrays (the destructor runs it).
    void ReleaseAll();

    // ISpawnMesh.
    uint32_t GetSpawnVertexCount() override;
    void GetSpawnVertex(uint32_t index, SVector3* position, SVector3* normal) override;
    uint32_t GetSpawnSectionCount() override;
    uint32_t GetSpawnSectionTriangleCount(uint32_t section) override;
    uint32_t GetSpawnSectionVertex(uint32_t section, uint32_t entry) override;

    /// Material `section` (borrowed), or null.
    SMaterial* GetSectionMaterial(uint32_t section) const;
    /// The UV stream of the last channel in use (borrowed), or null without channels.
    SStaticMeshUVStream* GetLastUVStream();
    /// Channel `channel` when the mesh has it (borrowed), else null.
    SStaticMeshUVStream* GetUVStreamInUse(uint32_t channel);

    SStaticMeshVertexStream VertexStream;
    SStaticMeshUVStream UVStreams[MAX_UV_CHANNELS];
    SRawIndexStream IndexStream;
    std::vector<SMeshSection> Sections;
    std::vector<SMaterial*> Materials; ///< one reference each, null allowed
    uint32_t UVChannelCount = 0;
    uint32_t Batchable = 0;
    uint32_t SecondFlag = 0;
    SBox LocalBox{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, SBox::EMPTY};
    std::vector<SMeshLeafBill> LeafBills;
    SMaterial* BillMaterial = nullptr; ///< one reference, or null
    /// The fifteen leaf-bill settings, stored and written back; words 3, 4 and 7 are u32.
    uint32_t LeafBillSettings[LEAF_BILL_SETTING_COUNT];
    std::list<SMeshAttachedEffect> AttachedEffects;

protected:
    ~SStaticMesh() override;

private:
    void Write(SArchive& archive);
    // Each step reads into the mesh; false once the archive failed.
    bool ReadArrays(SArchive& archive);
    bool ReadSections(SArchive& archive);
    bool ReadMaterials(SArchive& archive);
    bool ReadBills(SArchive& archive);
    bool ReadAttachments(SArchive& archive);
    // Every index below the vertex count and every section inside the arrays.
    bool RangesFit();
    // A count of `entryBytes`-byte entries that fits in what is left; else the archive fails.
    bool CountFits(SArchive& archive, uint32_t count, uint32_t entryBytes);
};
