#pragma once

#include <cstdint>

#include "engine/base/math/SVector3.h"
#include "engine/graphic/device/SIndexStream.h"
#include "engine/graphic/device/SRawVertexStream.h"
#include "engine/graphic/device/SVertexStream.h"

class SSceneNode;
class SViewport;

/// The vertex of the sky's domes and bands: position, normal, texture coordinate (32 bytes).
struct SSkyVertex
{
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};

static_assert(sizeof(SSkyVertex) == 32, "the sky vertex is 32 bytes");

/// What every generated stream of the sky shares: a resource key of its own and a revision that
/// the owner moves whenever the generated data changes (the device uploads again then).
class SSkyGeneratedStream
{
public:
    explicit SSkyGeneratedStream(uint16_t typeCode);
    void IncrementRevision() { ++m_revision; }
    uint64_t GetKey() const { return m_key; }
    uint32_t GetRevisionValue() const { return m_revision; }

private:
    uint64_t m_key;
    uint32_t m_revision = 1;
};

/// The vertices of one dome: 45 a segment (9 rows of 5 columns on the unit sphere), generated
/// from the segment count, the texture bands and the azimuth offset.
class SSkySphereVertexStream final : public SVertexStream, public SSkyGeneratedStream
{
public:
    static constexpr uint32_t VERTICES_PER_SEGMENT = 45;
    /// The most segments 16-bit indices reach (a file's longer material list is cut here).
    static constexpr uint32_t MAX_SEGMENTS = 65535 / VERTICES_PER_SEGMENT;

    SSkySphereVertexStream() : SSkyGeneratedStream(15) {}

    uint64_t GetResourceKey() override { return GetKey(); }
    uint32_t GetRevision() override { return GetRevisionValue(); }
    uint32_t GetStride() override { return sizeof(SSkyVertex); }
    int32_t GetDataSize() override { return GetVertexCount() * 32; }
    int32_t GetVertexCount() override;
    uint32_t IsDynamic() override { return 0; }
    /// Writes the dome's vertices; 0 without segments.
    int32_t GetData(void* destination) override;
    int32_t GetVertexDecl(SVertexElement* destination) override;
    SVertexStream* GetSecondStream() override { return nullptr; }

    uint32_t Segments = 0;
    /// Top band, bottom band, top v, bottom v.
    float Bands[4] = {0.1f, 0.1f, 0.0f, 0.0f};
    /// Degrees.
    float AzimuthOffset = 0.0f;
    /// Kept for the device only: the generation does not read it.
    uint32_t SphereMode = 0;
};

/// The indices of one dome: 192 a segment (64 triangles).
class SSkySphereIndexStream final : public SIndexStream, public SSkyGeneratedStream
{
public:
    static constexpr uint32_t INDICES_PER_SEGMENT = 192;

    SSkySphereIndexStream() : SSkyGeneratedStream(16) {}

    uint64_t GetResourceKey() override { return GetKey(); }
    uint32_t GetRevision() override { return GetRevisionValue(); }
    int32_t GetDataSize() override { return GetIndexCount() * 2; }
    int32_t GetIndexCount() override;
    uint32_t IsDynamic() override { return 0; }
    int32_t GetData(void* destination) override;
    SIndexStream* GetSecondStream() override { return nullptr; }

    uint32_t Segments = 0;
};

/// The vertices of a sky band: an upper and a lower vertex per column edge on a unit cylinder.
class SSkyPlaneVertexStream final : public SVertexStream, public SSkyGeneratedStream
{
public:
    /// A column count that generates nothing.
    static constexpr uint32_t NO_COLUMNS = 0xFFFFFFFFu;

    SSkyPlaneVertexStream() : SSkyGeneratedStream(15) {}

    uint64_t GetResourceKey() override { return GetKey(); }
    uint32_t GetRevision() override { return GetRevisionValue(); }
    uint32_t GetStride() override { return sizeof(SSkyVertex); }
    int32_t GetDataSize() override { return GetVertexCount() * 32; }
    int32_t GetVertexCount() override;
    uint32_t IsDynamic() override { return 0; }
    int32_t GetData(void* destination) override;
    int32_t GetVertexDecl(SVertexElement* destination) override;
    SVertexStream* GetSecondStream() override { return nullptr; }

    uint32_t Columns = 16;
    /// Radians.
    float Arc = 3.14159265f / 12.0f;
    float Height = 0.5f;
};

/// The indices of a sky band: two triangles a quad.
class SSkyPlaneIndexStream final : public SIndexStream, public SSkyGeneratedStream
{
public:
    SSkyPlaneIndexStream() : SSkyGeneratedStream(16) {}

    uint64_t GetResourceKey() override { return GetKey(); }
    uint32_t GetRevision() override { return GetRevisionValue(); }
    int32_t GetDataSize() override { return GetIndexCount() * 2; }
    int32_t GetIndexCount() override;
    uint32_t IsDynamic() override { return 0; }
    int32_t GetData(void* destination) override;
    SIndexStream* GetSecondStream() override { return nullptr; }

    uint32_t Quads = 16;
};

/// The vertex of the ambience layers and the directly drawn sun: position and texture
/// coordinate (20 bytes).
struct SColdCoronaVertex
{
    float x, y, z;
    float u, v;
};

static_assert(sizeof(SColdCoronaVertex) == 20, "the corona vertex is 20 bytes");

/// The ambience's four screen quadrants as 24 vertices (six a quadrant: top-left, top-right,
/// bottom-left, bottom-right) at depth 1.
class SAmbienceVertexStream final : public SVertexStream, public SSkyGeneratedStream
{
public:
    static constexpr int32_t VERTEX_COUNT = 24;

    SAmbienceVertexStream() : SSkyGeneratedStream(15) {}

    uint64_t GetResourceKey() override { return GetKey(); }
    uint32_t GetRevision() override { return GetRevisionValue(); }
    uint32_t GetStride() override { return sizeof(SColdCoronaVertex); }
    int32_t GetDataSize() override { return VERTEX_COUNT * 20; }
    int32_t GetVertexCount() override { return VERTEX_COUNT; }
    uint32_t IsDynamic() override { return 0; }
    int32_t GetData(void* destination) override;
    int32_t GetVertexDecl(SVertexElement* destination) override;
    SVertexStream* GetSecondStream() override { return nullptr; }
};

/// The camera-facing quad of a sun the sky draws itself: built from the sun node's corona
/// settings and the camera of the view of its last use.
class SColdCoronaVertexStream final : public SRawVertexStream<SColdCoronaVertex>
{
public:
    static constexpr int32_t VERTEX_COUNT = 6;

    uint32_t GetStride() override { return sizeof(SColdCoronaVertex); }
    int32_t GetDataSize() override { return VERTEX_COUNT * 20; }
    int32_t GetVertexCount() override { return VERTEX_COUNT; }
    uint32_t IsDynamic() override { return Ready; }
    /// The quad; 0 (nothing written) without a view, camera or node.
    int32_t GetData(void* destination) override;
    int32_t GetVertexDecl(SVertexElement* destination) override;

    /// The quad's six vertices for a node seen from a camera at `eye` with its `up` and `right`
    /// axes (each normalised here).
    static void BuildQuad(const SSceneNode& node, const SVector3& eye, const SVector3& up,
                          const SVector3& right, SColdCoronaVertex* out);

    SViewport* View = nullptr;  ///< borrowed, of the last use
    SSceneNode* Node = nullptr; ///< borrowed, of the last use
    uint32_t Ready = 0;
};

/// The normalised vector, or zero for one shorter than 1e-8.
SVector3 SSkyNormalise(const SVector3& v);
