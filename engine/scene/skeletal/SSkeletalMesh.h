#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/math/SBox.h"
#include "engine/base/math/SMatrix4.h"
#include "engine/base/math/SQuaternion.h"
#include "engine/base/math/SVector3.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/scene/skeletal/SSkelMeshMaterial.h"
#include "engine/scene/skeletal/STLAllocator16Aligned.h"
#include "engine/sceneapi/ISkeletalMesh.h"

class IAdapter;
class SSkelAnimation;
class SSkeletalMeshCFG;
class SSkeletalMeshLODModel;

/// Bytes of a bone's name buffer, terminator included.
constexpr uint32_t SKEL_BONE_NAME_SIZE = 64;

/// The bind pose of one bone relative to its parent.
struct SBoneNodeInfo
{
    SQuaternion rotation = SQuaternion::IDENTITY;
    SVector3 translation = SVector3::ZERO;
    SQuaternion preRotation = SQuaternion::IDENTITY; ///< not stored; identity after loading
    SVector3 scale{1.0f, 1.0f, 1.0f};
};

/// One bone of a skeletal mesh.
struct SMeshBoneInfo
{
    char name[SKEL_BONE_NAME_SIZE] = {};
    SBoneNodeInfo node;
    int32_t parent = -1; ///< index of the parent bone; not used for the root
    int32_t boneValue = 0;
    uint32_t nameCrc = 0; ///< CRC-32 of `name`, recomputed at load
};

/// A bone-index table: for each mesh bone the index of the matching bone elsewhere, or 0xFFFF.
struct SLinkBoneInfo
{
    uint16_t* table = nullptr; ///< owned by the mesh
    uint32_t count = 0;
};

/// One vertex of a named offset set and its offset.
struct SVertexOffset
{
    uint32_t index = 0;
    SVector3 offset = SVector3::ZERO;
};

/// A named set of per-vertex offsets.
struct SVertexOffsetDesc
{
    std::vector<SVertexOffset> offsets;
    std::string name;
};

/// The shared, read-only resource behind every skinned character: the skeleton and its bind
/// pose, the levels of detail, their materials, the animation sets, placement and bounds, render
/// settings, and the configuration of the same name (a file of its own). Stored as
/// "Animation/<name>.SSkeletalMesh".
///
/// Threads: read on the resource loader thread before it is marked loaded; afterwards read by
/// the render thread without locks. The bone-map caches are filled by the render thread only.
class SSkeletalMesh : public SGraphicObject, public ISkeletalMesh
{
    S_DECLARE_CLASS(SSkeletalMesh)

public:
    /// Up to this version 4-byte legacy words sit in the bone records.
    static constexpr uint32_t BONE_GAP_VERSION = 318;
    /// Before this version a legacy vector and value follow each box.
    static constexpr uint32_t BOX_LEGACY_VERSION = 350;
    /// Up to this version 24 legacy bytes follow `lodEnabled`.
    static constexpr uint32_t LEGACY_BLOCK_VERSION = 313;
    /// From this version the edge-pass value is stored.
    static constexpr uint32_t EDGE_PASS_VERSION = 331;
    /// From this version the height is stored (before: derived from `bounds`).
    static constexpr uint32_t HEIGHT_VERSION = 334;
    /// From this version the extra pass is stored.
    static constexpr uint32_t EXTRA_PASS_VERSION = 336;
    /// From this version the UI colours and light angles are stored.
    static constexpr uint32_t UI_COLOR_VERSION = 354;
    /// From this version the bone-box expansion is stored.
    static constexpr uint32_t BOX_EXPAND_VERSION = 358;
    /// From this version the draw parameters are stored.
    static constexpr uint32_t DRAW_PARAM_VERSION = 364;
    /// Up to this version a material holds a second material reference (dropped) and no
    /// textures.
    static constexpr uint32_t SECOND_MATERIAL_VERSION = 330;
    /// The bone-map value of a bone without a match.
    static constexpr uint16_t NO_BONE = 0xFFFF;

    /// Reads (ending with the post-load steps) or writes the mesh. Counts that cannot fit in the
    /// bytes left, a bone name too long for its buffer, a parent that is not an earlier bone and
    /// a level of detail that cannot be drawn with the skeleton fail the archive.
    void Serialize(SArchive& archive) override;
    /// The object, its bones, materials and matrices, a map entry and the entry count of each
    /// cached bone map, and the LOD models.
    uint32_t GetMemorySize() override;

    /// The placement matrix: scale, then rotation, then translation.
    const SMatrix4& GetMeshMatrix() const { return meshMatrix; }
    /// 1 while the mesh's own load is pending, else whether its configuration's is.
    int32_t IsLoading();
    /// The table from this mesh's bones to the set's bones, with its entry count in `count` (may
    /// be null); built on the first request unless `lookupOnly`; null when either side is not
    /// loaded or has no bones.
    uint16_t* GetAnimationBoneMap(SSkelAnimation* animationSet, uint32_t* count,
                                  int32_t lookupOnly);
    /// The same from this mesh's bones to another mesh's bones.
    uint16_t* GetMeshBoneMap(SSkeletalMesh* other, uint32_t* count, int32_t lookupOnly);

    // What the graphics facade asks of the mesh.

    /// 1 once the mesh is loaded.
    int32_t IsReady() override;
    /// 1 with the configuration's speed of the sequence `actionName` (what the node covers per
    /// second while it plays) into `speed`; 0 without a loaded configuration or such a speed.
    int32_t GetMoveChunkSpeed(const char* actionName, float* speed) override;

    std::vector<SMeshBoneInfo> bones;
    uint32_t boneSetValue = 0;
    std::vector<SSkeletalMeshLODModel*> lodModels; ///< owned; null where a file held another class
    uint32_t lodSetValue = 0;
    SSkelAnimation* animation = nullptr;       ///< one reference, or null
    SSkelAnimation* secondAnimation = nullptr; ///< one reference, or null
    SVector3 scale{1.0f, 1.0f, 1.0f};
    SQuaternion rotation = SQuaternion::IDENTITY;
    SVector3 position = SVector3::ZERO;
    SVector3 eulerAngles = SVector3::ZERO; ///< degrees
    SBox bindBox{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, SBox::FINITE};
    SBox bounds{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, SBox::EMPTY};
    float height = 100.0f;
    float lodScale = 1.0f;
    uint32_t lodBlockValue = 10;
    float lodBlockFloats[3] = {0.3f, 0.0f, 0.0f};
    std::vector<SSkelMeshMaterial> materials;
    uint32_t lodEnabled = 1;
    SSkeletalMeshCFG* config = nullptr; ///< one reference, or null
    std::vector<SMatrix4, STLAllocator16Aligned<SMatrix4>> inverseBindMatrices;
    SMatrix4 meshMatrix = SMatrix4::IDENTITY;
    SVector3 boxExpandMin = SVector3::ZERO;
    SVector3 boxExpandMax = SVector3::ZERO;
    uint32_t vertexOffsetValue = 0;
    std::map<uint32_t, SVertexOffsetDesc> vertexOffsets;
    std::map<uint32_t, SLinkBoneInfo> animationBoneMaps; ///< by the set's name CRC
    std::map<uint32_t, SLinkBoneInfo> meshBoneMaps;      ///< by the other mesh's name CRC
    uint32_t hasSecondAnimation = 0;
    uint32_t edgePassValue = 0;
    uint32_t fileVersion = SGraphicObject::FILE_VERSION;
    uint32_t nameCrc = 0xFFFFFFFFu; ///< CRC-32 of the name once needed
    uint32_t extraPassEnabled = 0;
    float extraPassValue = 0.0f;
    uint32_t uiColor = 0xFF57595Cu;
    uint32_t uiLightColor = 0xFF383C3Eu;
    float uiLightYaw = 30.0f;
    float uiLightPitch = 30.0f;
    float drawParamA = 1.0f;
    float drawParamB = 16.0f;

    /// Drops the LOD models. `device` (may be null) first releases the GPU copies of each model
    /// this mesh took whose last reference it holds: only those can have been drawn. Render
    /// thread; the destructor passes the facade's device.
    void ReleaseLodModels(IAdapter* device);

protected:
    /// Releases the animation sets, the LOD models (ReleaseLodModels), the materials and the
    /// configuration, and frees the bone-map tables.
    ~SSkeletalMesh() override;

private:
    void Read(SArchive& archive);
    void Write(SArchive& archive);
    /// Steps after the fields: height, rotation, configuration, back links, matrices, boxes.
    void PostRead(SArchive& archive);
    /// The configuration of the mesh's name from the registry (one reference), or null.
    SSkeletalMeshCFG* FindConfig();
    void BuildInverseBindMatrices();
    void GrowBoxes();
    void PruneTriggers();
    /// The cached map of `key`, or a new one over `otherBones` (CRC getter), or null.
    template <class Bones>
    uint16_t* BoneMap(std::map<uint32_t, SLinkBoneInfo>& cache, uint32_t key,
                      const Bones& otherBones, int32_t otherLoaded, uint32_t* count,
                      int32_t lookupOnly);
};
