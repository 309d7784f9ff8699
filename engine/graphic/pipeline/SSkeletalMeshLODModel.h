#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/pipeline/SHWMatSection.h"

class IAdapter;

/// One level of detail of a skeletal mesh: its GPU-skinned sections, plain and normal-mapped,
/// each a list of chunks with their own bone list, indices and vertices. Embedded in its mesh's
/// file; the mesh gives it a back link after reading.
///
/// Its class record is defined here and linked into the class registry by the skeletal classes'
/// registration source, with the other skeletal classes in their order.
///
/// Threads: read on the resource loader thread; afterwards drawn and released on the render
/// thread.
class SSkeletalMeshLODModel : public SGraphicObject
{
    S_DECLARE_CLASS(SSkeletalMeshLODModel)

public:
    /// From this version normal-mapped sections are stored.
    static constexpr uint32_t NORMAL_MAP_VERSION = 331;
    /// From this version a section stores its material index (before: its position).
    static constexpr uint32_t MATERIAL_INDEX_VERSION = 336;
    /// Up to this version the model is a legacy record, read and dropped.
    static constexpr uint32_t LEGACY_VERSION = 309;

    /// Named with a new GUID (32 hexadecimal digits).
    SSkeletalMeshLODModel();

    /// Reads or writes the sections. Reading drops chunks without indices at once; writing drops
    /// plain sections without chunks first. Counts that cannot fit in the bytes left fail the
    /// archive.
    void Serialize(SArchive& archive) override;
    /// The object, its plain section records and their chunks' data (normal-mapped sections are
    /// not counted).
    uint32_t GetMemorySize() override;

    std::vector<SHWMatSection>& GetSections() { return m_sections; }
    std::vector<SHWNormalMapMatSection>& GetNormalMapSections() { return m_normalMapSections; }

    /// Has the device drop the GPU copies of every chunk's vertices and indices (plain sections
    /// first), then frees the chunks and empties both section lists. A null device frees the
    /// chunks only.
    void ReleaseHWSections(IAdapter* adapter);

    /// 1 when every chunk can be drawn with a skeleton of `boneCount` bones: at most
    /// SHWSkinningChunk::MAX_BONES bone-list entries, each below `boneCount`; every index below
    /// the chunk's vertex count; every bone slot a vertex weighs below the bone-list size.
    /// Else 0: the draw copies palette matrices and the GPU reads vertices by these numbers.
    int32_t CheckSkinning(uint32_t boneCount);

    /// The mesh that owns the model (not retained), or null.
    SGraphicObject* GetOwnerMesh() const { return m_ownerMesh; }
    void SetOwnerMesh(SGraphicObject* mesh) { m_ownerMesh = mesh; }

    /// The version the model was built with; not stored.
    uint32_t version = SGraphicObject::FILE_VERSION;

protected:
    /// Frees every chunk without touching a device: the mesh that took the model releases the
    /// chunks' GPU copies first (ReleaseHWSections), on the render thread.
    ~SSkeletalMeshLODModel() override;

private:
    void Read(SArchive& archive);
    void Write(SArchive& archive);

    std::vector<SHWMatSection> m_sections;
    std::vector<SHWNormalMapMatSection> m_normalMapSections;
    SGraphicObject* m_ownerMesh = nullptr;
};
