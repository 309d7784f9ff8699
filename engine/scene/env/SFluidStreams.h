#pragma once

#include <cstdint>

#include "engine/graphic/device/SIndexStream.h"
#include "engine/graphic/device/SVertexStream.h"

class SFluid;

/// The vertex of a water surface: position and two texture coordinates (28 bytes).
struct SFluidVertex
{
    float x, y, z;
    float u0, v0;
    float u1, v1;
};

static_assert(sizeof(SFluidVertex) == 28, "the fluid vertex is 28 bytes");

/// The vertices of one fluid: its single quad, or (outside single-quad mode) the size of its grid
/// with no data of its own.
class SFluidVertexStream final : public SVertexStream
{
public:
    static constexpr int32_t QUAD_VERTICES = 4;

    explicit SFluidVertexStream(SFluid* fluid);

    uint64_t GetResourceKey() override { return m_key; }
    uint32_t GetRevision() override { return m_revision; }
    uint32_t GetStride() override { return sizeof(SFluidVertex); }
    int32_t GetDataSize() override;
    int32_t GetVertexCount() override;
    uint32_t IsDynamic() override { return 0; }
    /// The quad's four vertices; 0 (nothing written) outside single-quad mode.
    int32_t GetData(void* destination) override;
    int32_t GetVertexDecl(SVertexElement* destination) override;
    SVertexStream* GetSecondStream() override { return nullptr; }

    /// Moves the revision so that the device uploads the data again.
    void IncrementRevision() { ++m_revision; }

private:
    SFluid* m_fluid; // the owner
    uint64_t m_key;
    uint32_t m_revision = 1;
};

/// The 16-bit indices of one fluid: the quad's two triangles, or two triangles per grid cell.
class SFluidIndexBuffer final : public SIndexStream
{
public:
    static constexpr int32_t QUAD_INDICES = 6;

    explicit SFluidIndexBuffer(SFluid* fluid);

    uint64_t GetResourceKey() override { return m_key; }
    uint32_t GetRevision() override { return m_revision; }
    int32_t GetDataSize() override { return GetIndexCount() * 2; }
    int32_t GetIndexCount() override;
    uint32_t IsDynamic() override { return 0; }
    int32_t GetData(void* destination) override;
    SIndexStream* GetSecondStream() override { return nullptr; }

    void IncrementRevision() { ++m_revision; }

private:
    SFluid* m_fluid; // the owner
    uint64_t m_key;
    uint32_t m_revision = 1;
};
