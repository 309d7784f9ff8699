#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphic/ui/IUiRenderer.h"
#include "engine/graphic/ui/SUiGeometryBlock.h"
#include "engine/graphic/ui/SUiTransform.h"

/// An engine UI renderer that records instead of drawing: every call as one line of text (name
/// and arguments, as "AddRenderQueue 7"), every vertex block as handed over, and the geometry it
/// would hold as a draw list: each key's triangles grouped six at a time into quads, its lines
/// one by one. Answers come from public fields. The texture ids it holds are those created and
/// not yet destroyed. ComputeAnimTextureTransform applies the engine's own transform math.
class RecordingUiRenderer : public IUiRenderer
{
public:
    /// Six triangle vertices of one key: their bounding rectangle, the first vertex's colour.
    struct Quad
    {
        uint32_t key;
        int32_t textureId;
        float left;
        float top;
        float right;
        float bottom;
        uint32_t colour;
        int32_t mode;

        bool operator==(const Quad& other) const;
    };
    /// One line of a key.
    struct Line
    {
        uint32_t key;
        _SUiVertex from;
        _SUiVertex to;
    };
    struct TransformUpdate
    {
        uint32_t key;
        SUiTransform transform;
    };

    RecordingUiRenderer() = default;
    virtual ~RecordingUiRenderer() = default;
    RecordingUiRenderer(const RecordingUiRenderer&) = delete;
    RecordingUiRenderer& operator=(const RecordingUiRenderer&) = delete;

    int32_t CreateTexture(int32_t id, const char* name, int32_t value) override;
    void ReservedSlot7(int32_t id, const int32_t* drawValues) override;
    int32_t ReservedSlot12(int32_t id, uint32_t width, uint32_t height, int32_t forTarget) override;
    int32_t ReservedSlot13(int32_t id, const void* pixels, uint32_t width, uint32_t height,
                           int32_t format) override;
    int32_t CreateTextureFromURL(int32_t id, const char* url) override;
    void DestroySceneNodeTexture(int32_t id) override;
    void DestroyTexture(int32_t id) override;
    void AddRenderQueue(uint32_t key) override;
    void StartClip(int32_t left, int32_t right, int32_t top, int32_t bottom) override;
    void FinishClip() override;
    void AddRenderEffect(uint32_t key, int32_t effectId, int32_t x, int32_t y) override;
    void RemoveRenderEffect(uint32_t key) override;
    void ClearRenderQueue() override;
    void GetFontTextureSize(int32_t* edge) const override;
    int32_t CreateFontTexture(int32_t id) override;
    int32_t DrawTexToFont(int32_t id, const void* texels, int32_t x, int32_t y, int32_t width,
                          int32_t height) override;
    void DoRender() override;
    void AddBatchRenderData(const SUiGeometryBlock* block) override;
    void ClearBatchRenderData(uint32_t key) override;
    void DestoryGeomeBuffer(uint32_t key) override;
    void UpdateBatchRenderVerticesTransform(uint32_t key, const SUiTransform* transform) override;
    void ComputeAnimTextureTransform(SVector3* point, const SVector3& translation,
                                     const SVector3& rotation, const SVector3& pivot,
                                     const SVector3& scale) const override;
    void ReservedSlot40() override;

    // The rest of the engine's operations: counted references, nothing recorded.

    uint32_t AddRef() override { return ++refCount; }
    uint32_t Release() override { return refCount > 0 ? --refCount : 0; }
    uint32_t GetRefCount() override { return refCount; }
    void ReservedSlot3(void*) override {}
    void ReservedSlot4(SUiDisplaySizeCallBack) override {}
    int32_t HitTestInteractiveTexture(int32_t, int32_t, int32_t) override { return 1; }
    int32_t CreateAnimRenderTarget(int32_t, int32_t, const SUiAnimRenderData*) override
    {
        return 1;
    }
    void SetAnimRenderData(int32_t, const SUiAnimRenderData*) override {}
    void ReservedSlot10() override {}
    void ReservedSlot11() override {}
    void CreateSceneNodeHeadTexture(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                    int32_t) override
    {
    }
    void CreateScenNodeInteractiveTexture(int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void DestorySceneNodeHeadTexture(int32_t, int32_t) override {}
    void HideSceneNodeHeadTexture(int32_t, int32_t) override {}
    void BeginAddRenderTargetQueue(int32_t, int32_t, int32_t) override {}
    void AddRenderTargetQueue(int32_t, uint32_t) override {}
    void EndAddRenderTargetQueue(int32_t) override {}
    void ReservedSlot33() override {}
    void ReservedSlot41() override {}
    void ReservedSlot42() override {}
    void ReservedSlot43(int32_t) override {}
    void BegineCreateInteractiveTexture() override {}
    void EndCreateInteractiveTexture() override {}
    void SetAnimClipRect(int32_t, const SUiAnimClipRect*) override {}
    void ReservedSlot47() override {}
    void AddEffectToHeadInfo(int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void ClearEffectFromHeadInfo(int32_t, int32_t) override {}
    void ReservedSlot50() override {}
    void EnableAnimTextureAutoRotation(int32_t, int32_t, float, float, float) override {}
    void SetAnimTextureSceneNodeRot(int32_t, int32_t, float, float, float) override {}
    void ChangeAnimTextureSceneNodeRot(int32_t, int32_t, float, float, float, float) override {}
    void EnableAnimTextureHorizontalFlip(int32_t, int32_t) override {}
    void SetAnimTextureMask(int32_t, int32_t) override {}
    void SetAnimTextureShadowPower(int32_t, int32_t, float) override {}
    uint32_t refCount = 0;

    // Questions.

    /// The calls whose line starts with `prefix` (a whole name, or a name and arguments).
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const;
    size_t CountCalls(const std::string& prefix) const;
    /// The calls so far, forgetting them.
    std::vector<std::string> TakeCalls();
    /// The quads of `key` it holds now, in the order they were sent.
    std::vector<Quad> QuadsOf(uint32_t key) const;
    /// The quads of every key in the render queue, in queue order.
    std::vector<Quad> QueuedQuads() const;
    bool HoldsTexture(int32_t id) const;

    // Answers.

    int32_t createTextureResult = 1;
    int32_t createTextureFromUrlResult = 1;
    int32_t renderTextureResult = 1;
    int32_t memoryTextureResult = 0;
    int32_t drawTexToFontResult = 1;
    int32_t fontTextureSize = 1024;

    // What it holds.

    std::vector<std::string> calls;
    /// Every block as handed over.
    std::vector<SUiGeometryBlock> blocks;
    /// The geometry it holds, in the order it arrived.
    std::vector<Quad> quads;
    std::vector<Line> lines;
    std::vector<uint32_t> queue;
    std::vector<TransformUpdate> transforms;
    /// The draw values of each ReservedSlot7, in order.
    std::vector<std::vector<int32_t>> drawRecords;
    std::vector<int32_t> textures;

private:
    struct Pending
    {
        uint32_t key;
        std::vector<_SUiVertex> vertices;
    };
    void Note(const std::string& line) { calls.push_back(line); }
    void Hold(int32_t id);
    void Forget(uint32_t key);

    // Triangle vertices of each key not yet making up a quad.
    std::vector<Pending> m_pending;
};
