#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/math/SColorI.h"
#include "engine/base/math/SMatrix4.h"
#include "engine/scene/mesh/SMeshCollisionShape.h"
#include "engine/scene/mesh/SStaticMeshRecords.h"
#include "engine/scene/mesh/SStaticMeshStreams.h"
#include "engine/scene/node/SSceneNode.h"
#include "engine/scene/particle/ISpawnMesh.h"
#include "engine/sceneapi/IStaticMeshInstance.h"

class SEffect;
class SMaterial;
class SStaticMesh;
struct SMeshAttachedEffect;

/// How the static mesh tree draws an instance's leaf billboards.
struct SMeshBillSettings
{
    float pivot = 0.5f; ///< the quad reaches (1 - pivot) x height above its anchor
    SVector3 lightDirection{0.0f, -1.0f, 0.0f};
    float shadingRadius = 0.0f; ///< 0: no shading gradient (the shade base)
    SVector3 shadingCentre{0.0f, 0.0f, 0.0f};
    float setting1 = 1.0f; ///< stored only
    uint32_t shadeRangeOn = 1;
    uint32_t fixedAxis = 1; ///< nonzero: sway about the world up axis
    float swayRateMax = 0.0f;
    float swayRateMin = 0.0f;
    float swayAmplitudeMax = 0.0f;
    float swayAmplitudeMin = 0.0f;
    float setting2 = 0.0f; ///< stored only
    uint32_t setting3 = 1; ///< stored only
    float shadeMax = 1.0f;
    float shadeBase = 0.5f;
    float shadeMin = 0.0f;
};

/// A set of vegetation sprites of an instance, drawn by the vegetation batches with one
/// material. The sway bounds of the amplitude are in degrees.
struct SRoseSet
{
    SRoseSet() = default;
    ~SRoseSet();
    SRoseSet(const SRoseSet&) = delete;
    SRoseSet& operator=(const SRoseSet&) = delete;

    std::vector<SRoseBill> sprites;
    SMaterial* material = nullptr; ///< one reference, or null
    float swayRateMax = 0.0f;
    float swayRateMin = 0.0f;
    float swayAmplitudeMax = 0.0f;
    float swayAmplitudeMin = 0.0f;
    float param1 = 1.0f;
    uint32_t prepared = 0;
    uint32_t drawMode = 0; ///< handed to the lighting state when the set's group is drawn
    float param2 = 1.0f;
    uint32_t param3 = 0;
};

/// An effect node made from one of the mesh's attachments.
struct SAttacheEffectInstannce
{
    const SMeshAttachedEffect* attachment = nullptr;
    SEffect* effect = nullptr; ///< one reference
};

/// One section's place in the map's light-mapped batches; NO_SLOT in either index: none.
struct SStaticMeshBatchSlot
{
    static constexpr uint32_t NO_SLOT = 0xFFFFFFFFu;
    uint32_t batchIndex = NO_SLOT;
    uint32_t elementIndex = NO_SLOT;
};

/// One static mesh placed in a map: an optional extra matrix, a light-map transform, leaf
/// billboards of its own (drawn by the static mesh tree), vegetation sprite sets, the effects
/// the mesh carries, a shadow-caster flag and a flag that moves it to render bucket 5. Batchable
/// instances are drawn in the map's light-mapped batches; the others draw themselves section by
/// section.
///
/// Registered as "SStaticMeshInstance". Render thread only.
class SStaticMeshInstance : public SSceneNode, public IStaticMeshInstance, public ISpawnMeshNode
{
    S_DECLARE_CLASS(SStaticMeshInstance)

public:
    /// File versions from which the rose sets, bucket-5 and cast-shadow flags are stored.
    static constexpr uint32_t ROSE_SET_VERSION = 302;
    static constexpr uint32_t BUCKET5_VERSION = 326;
    static constexpr uint32_t CAST_SHADOW_VERSION = 366;
    /// Bits of `Flags`.
    static constexpr uint8_t FLAG_BOX_DIRTY = 0x01;
    static constexpr uint8_t FLAG_EFFECTS_ATTACHED = 0x02;
    /// The pick flag static meshes take part in.
    static constexpr uint32_t CHECK_FLAG = 0x02;
    /// The vertex format of the instance's own draw and of the projector pass.
    static constexpr uint32_t VERTEX_FORMAT = 13;
    static constexpr uint32_t PROJECTED_VERTEX_FORMAT = 16;
    /// The grey a section draws with while its material downloads.
    static constexpr uint32_t PLACEHOLDER_COLOR = 0xFFABABABu;
    /// The view flag that accepts shadow casters.
    static constexpr uint32_t VIEW_SHADOW_CASTERS = 0x100000;

    SStaticMeshInstance();

    /// Back to the defaults (the mesh reference dropped without release).
    void Clear();

    void Serialize(SArchive& archive) override;
    /// The no-batch flag, matrix, place flags, bills and bill settings, and the mesh; 0 for
    /// another class.
    int32_t CopyFrom(SGraphicObject* source) override;
    uint32_t GetMemorySize() override;
    void Render(IRenderInterface* renderInterface, SViewport* view) override;
    void Update(float seconds) override;
    uint32_t GetRenderLayer() override { return Bucket5 != 0 ? 5 : 0; }
    int32_t LineCheck(const SVector3& start, const SVector3& end, SCheckResult* result) override;
    uint32_t AcceptCheckFlags(uint32_t flags) override { return flags & CHECK_FLAG; }

    /// Takes a reference on `mesh` (null allowed), releases the old one and has the device
    /// refill the interleaved vertices.
    void SetMesh(SStaticMesh* mesh);
    SStaticMesh* GetMesh() const { return m_mesh; }
    /// The material section `section` draws with in the map's batches (borrowed): the node's
    /// own material of that section when it has one, else the mesh's; null without a mesh or
    /// for a section the mesh lacks.
    SMaterial* GetMaterial(int32_t section) const;
    /// Whether the node takes part in light-map batching, and its light-map entry.
    uint32_t IsLightMapped() const { return m_lightMapped; }
    uint32_t GetLightMapIndex() const { return m_lightMapIndex; }
    void SetLightMap(uint32_t lightMapped, uint32_t index)
    {
        m_lightMapped = lightMapped;
        m_lightMapIndex = index;
    }
    /// Hands the bills to the static mesh tree under the mesh's bill material.
    void SubmitLeafBills(IRenderInterface* renderInterface, SViewport* view);
    /// Hands the prepared rose sets to the vegetation batches.
    void RenderExtraPass(IRenderInterface* renderInterface, SViewport* view);
    /// Fills the sprites' world positions, sizes, colours and (once) sway values.
    void PrepareRoseSet(SRoseSet& set);
    /// Draws the instance with the projector's material (the projector pass).
    void RenderProjected(IRenderInterface* renderInterface, SViewport* view,
                         SGraphicObject* projector);
    /// Creates the effect nodes of the mesh's attachments; releases them.
    void AttachEffects();
    void ReleaseAttachedEffects();
    /// The mesh, effects and rose sets let go (the destructor runs it).
    void ReleaseResources();

    // IStaticMeshInstance.
    int32_t HasMesh() override { return m_mesh != nullptr ? 1 : 0; }
    int32_t GetPartCounts(uint32_t part, uint32_t* triangles, uint32_t* vertices,
                          uint32_t* firstVertex) override;
    int32_t GetPartTriangle(uint32_t part, uint32_t triangle, uint32_t* corners) override;
    int32_t GetMeshVertex(uint32_t index, SStaticMeshVertexHW* vertex) override;
    SMatrix4 GetBatchMatrix() override;
    int32_t IsMirrored() override;
    void GetLightMapPlacement(float* scale, float* offset) override;
    float GetDistanceValue() override { return ViewDistance; }
    SVector3 GetWorldPosition() override { return m_position; }
    /// RenderExtraPass.
    void AddRoseBushes() override;
    /// SubmitLeafBills: the bills are what a batched instance draws of its own.
    void RenderRemainingSections(IRenderInterface* renderInterface, SViewport* view) override;

    // ISpawnMeshNode.
    ISpawnMesh* GetNodeSpawnMesh() override;

    uint32_t NoBatch = 0;
    SMatrix4 Matrix = SMatrix4::IDENTITY;
    uint32_t MatrixFlag = 0;
    uint8_t Flags = FLAG_BOX_DIRTY;
    float LightMapScale = 1.0f;
    float LightMapOffset[2] = {0.0f, 0.0f};
    SLightMapUVStream LightMapUVStream;
    std::vector<SMeshInsBill> Bills;
    SMeshBillSettings BillSettings;
    SColorI BillColor = SColorI::FromWord(0xFFFFFFFFu);
    std::vector<std::unique_ptr<SRoseSet>> RoseSets;
    std::vector<SAttacheEffectInstannce> AttachedEffects;
    SStaticMeshVertexStreamHW DeviceStream;
    uint32_t BatchRegistered = 0;
    std::vector<SStaticMeshBatchSlot> BatchSlots;
    uint32_t Bucket5 = 0;
    uint32_t CastShadow = 0;
    /// The shape the map registers with its navigation when it loads; no file stores it.
    uint32_t HasCollisionShape = 0;
    SMeshCollisionShape CollisionShape;
    float ViewDistance = 0.0f;

protected:
    ~SStaticMeshInstance() override;

private:
    void SerializeBills(SArchive& archive);
    void SerializeRoseSets(SArchive& archive);
    void WriteRoseSets(SArchive& archive);
    // The render's shadow and batch passes; the batched path answers 1 when the map draws the
    // instance, which then is not drawn again on its own.
    void AddToShadowCasters(SViewport* view);
    void RequestBatching();
    int32_t QueueIntoBatches(SViewport* view);
    // The instance's own draw, when no batch took it.
    void DrawSections(IRenderInterface* renderInterface, SViewport* view);
    SGraphicObject* FindLightMapTexture();
    SMatrix4 DrawMatrix();

    SStaticMesh* m_mesh = nullptr; // one reference
};
