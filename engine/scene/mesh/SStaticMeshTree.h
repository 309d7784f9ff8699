#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/base/core/ITolvek.h"
#include "engine/base/math/SVector3.h"
#include "engine/graphic/device/SRawVertexStream.h"
#include "engine/graphic/device/SVertexStream.h"
#include "engine/sceneapi/ISceneHost.h"

class IRenderInterface;
class SMaterial;
class SStaticMeshInstance;
class SViewport;
struct SMeshInsBill;

/// The vertex of the leaf billboards (24 bytes): position, colour (bytes r, g, b, a in memory),
/// texture coordinate.
struct SMeshBillVer
{
    float position[3];
    uint32_t color;
    float texCoord[2];
};

static_assert(sizeof(SMeshBillVer) == 24, "a bill vertex is 24 bytes");

/// Writes the SMeshBillVer declaration; its element count.
int32_t SMeshBillVerDecl(SVertexElement* destination);

/// The one-triangle stream of the bill material's warm-up draw.
class SPreCacheVertexStream : public SRawVertexStream<SMeshBillVer>
{
public:
    int32_t GetVertexDecl(SVertexElement* destination) override;
};

/// Draws the leaf billboards of the static-mesh instances: each visible instance with bills is
/// registered under its bill material during the frame; after the buckets the tree writes six
/// camera-facing, swaying, shaded vertices per bill and draws them a material at a time, in
/// chunks that end once they pass 90,000 vertices. One object, made by the graphics facade at
/// start-up (SSceneCreators). Render thread only.
class SStaticMeshTree : public SVertexStream, public ITolvek
{
public:
    static constexpr uint32_t MAX_ENTRIES = 64;
    static constexpr uint32_t CHUNK_VERTICES = 90000;
    static constexpr uint32_t VERTICES_PER_BILL = 6;
    static constexpr uint32_t BYTES_PER_BILL = VERTICES_PER_BILL * sizeof(SMeshBillVer);
    static constexpr uint32_t SLOT_COUNT = 3;
    /// The vertex format of the tree's draws.
    static constexpr uint32_t VERTEX_FORMAT = 1;

    struct Entry
    {
        uint32_t vertexCount = 0;
        std::vector<SStaticMeshInstance*> instances; // registered this frame, not counted
        SMaterial* material = nullptr;               // not counted
    };
    struct Chunk
    {
        uint32_t byteOffset = 0;
        uint32_t byteSize = 0;
        uint32_t firstEntry = 0;
        uint32_t lastEntry = 0;
    };
    struct Slot
    {
        std::vector<uint8_t> vertexCache;
        Entry entries[MAX_ENTRIES];
        uint32_t entryCount = 0;
        uint32_t vertexTotal = 0;
        uint32_t byteTotal = 0;
        int32_t state = -1;
        SVector3 direction{0.0f, 0.0f, 0.0f};
        SVector3 right{0.0f, 0.0f, 0.0f};
        SVector3 up{0.0f, 0.0f, 0.0f};
        float time = 0.0f;
        Chunk chunk;
    };

    SStaticMeshTree();

    /// A new tree holding one reference for the caller (SSceneCreators::CreateStaticMeshTree),
    /// working with the facade's parts `host` (borrowed).
    static ITolvek* Create(const SSceneHost* host);

    /// Registers a visible instance under `material`, else its mesh's bill material; dropped
    /// for the frame when a 65th material would be needed.
    void AddInstance(SStaticMeshInstance* instance, SMaterial* material);
    /// Forgets an instance registered this frame (one that goes away before the draw).
    void RemoveInstance(SStaticMeshInstance* instance);
    /// Uploads the frame's chunks into dynamic buffer `slot` ahead of the draw.
    void PreFill(IRenderInterface* renderInterface, SViewport* view, uint32_t slot);
    /// Records the camera and time and draws the frame's bills through dynamic buffer `slot`;
    /// the build slot is then empty for the next frame.
    void Draw(IRenderInterface* renderInterface, SViewport* view, uint32_t slot);
    /// Empties all three slots.
    void Reset();
    /// Draws one triangle with the bill material set-up over `texture`, so that the device
    /// prepares that state ahead of use.
    void PreCacheBillMaterial(IRenderInterface* renderInterface, SViewport* view,
                              SGraphicObject* texture);

    // SVertexStream.
    uint64_t GetResourceKey() override { return m_resourceKey; }
    uint32_t GetRevision() override { return m_revision; }
    uint32_t GetStride() override { return sizeof(SMeshBillVer); }
    int32_t GetDataSize() override;
    int32_t GetVertexCount() override;
    uint32_t IsDynamic() override { return 0; }
    /// Writes the current chunk's bills: never more than its byte size.
    int32_t GetData(void* destination) override;
    int32_t GetVertexDecl(SVertexElement* destination) override;
    SVertexStream* GetSecondStream() override { return nullptr; }

    // ITolvek.
    uint32_t AddRef() override;
    uint32_t Release() override;
    uint32_t GetRefCount() override;

    Slot& GetSlot(uint32_t index) { return m_slots[index % SLOT_COUNT]; }
    uint32_t GetBuildSlot() const { return m_buildSlot; }
    uint32_t GetDataSlot() const { return m_dataSlot; }

    /// Hands the object the facade's parts it works with (borrowed, outliving it; null: none).
    void SetSceneHost(const SSceneHost* host) { m_sceneHost = host; }
    /// The facade's parts it was handed.
    SSceneHost SceneHost() const { return m_sceneHost != nullptr ? *m_sceneHost : SSceneHost(); }

protected:
    ~SStaticMeshTree() override = default;

private:
    const SSceneHost* m_sceneHost = nullptr; // borrowed
    // 1 while the facade's deferred drawing and the tree's own switch are both on.
    int32_t IsDoubleBuffered();
    // Single-slot mode: the drawn and the data slot are the build slot.
    void SelectSlots();
    // Calls `fn(chunk)` for each chunk of `slot`'s entries, after recording it in the slot; fn
    // returns false to stop.
    template <class Fn> void ForEachChunk(Slot& slot, Fn fn);
    // The six vertices of one bill; `t` the running time.
    void WriteBill(const Slot& slot, SStaticMeshInstance& instance, SMeshInsBill& bill,
                   SMeshBillVer* out);

    [[maybe_unused]] uint32_t m_reserved = 0;
    Slot m_slots[SLOT_COUNT];
    uint32_t m_drawnSlot = 0;
    uint32_t m_dataSlot = 1;
    uint32_t m_buildSlot = 2;
    uint32_t m_doubleBuffer = 1;
    uint32_t m_revision = 1;
    uint64_t m_resourceKey;
    std::atomic<uint32_t> m_refCount{0};
};
