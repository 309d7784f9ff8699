#pragma once

#include <cstdint>
#include <vector>

#include "engine/graphic/device/SVertexStream.h"
#include "engine/scene/overlay/SCasualPoint.h"

class SViewport;

/// The vertex of a placeholder billboard: position and texture coordinate (20 bytes).
struct SCasualDrawVertex
{
    float x, y, z;
    float u, v;
};

static_assert(sizeof(SCasualDrawVertex) == 20, "the placeholder vertex is 20 bytes");

/// The vertices of the frame's placeholder billboards: six a point (two triangles), facing the
/// camera of the view the submission stored, all sized by the first point's material.
/// Render thread only.
class SCasualDrawVertexStream final : public SVertexStream
{
public:
    static constexpr int32_t VERTICES_PER_POINT = 6;

    /// `points` is the owning list's (borrowed for the stream's life).
    explicit SCasualDrawVertexStream(const std::vector<SCasualPoint>* points);

    uint64_t GetResourceKey() override { return m_key; }
    uint32_t GetRevision() override { return m_revision; }
    uint32_t GetStride() override { return sizeof(SCasualDrawVertex); }
    int32_t GetDataSize() override;
    int32_t GetVertexCount() override;
    uint32_t IsDynamic() override { return 0; }
    /// The billboards in list order; 0 (nothing written) without points or a view.
    int32_t GetData(void* destination) override;
    int32_t GetVertexDecl(SVertexElement* destination) override;
    SVertexStream* GetSecondStream() override { return nullptr; }

    /// The view whose camera the billboards face (borrowed; null: none).
    void SetViewport(SViewport* view) { m_view = view; }
    SViewport* GetViewport() const { return m_view; }

private:
    const std::vector<SCasualPoint>* m_points;
    SViewport* m_view = nullptr;
    uint32_t m_revision = 1;
    uint64_t m_key;
};
