#pragma once

#include <cstdint>

#include "engine/graphic/device/SRawVertexStream.h"
#include "engine/scene/mesh/SStaticMeshRecords.h"
#include "engine/sceneapi/IStaticMeshInstance.h"

class SStaticMeshInstance;

/// The vertex array of a static mesh (position and normal, stride 24).
class SStaticMeshVertexStream : public SRawVertexStream<SStaticMeshVertex>
{
public:
    int32_t GetVertexDecl(SVertexElement* destination) override;
};

/// One texture-coordinate channel of a static mesh (stride 8); its usage index is the channel.
class SStaticMeshUVStream : public SRawVertexStream<SStaticMeshUV>
{
public:
    explicit SStaticMeshUVStream(uint32_t channel = 0) : m_channel(channel) {}
    int32_t GetVertexDecl(SVertexElement* destination) override;
    void SetChannel(uint32_t channel) { m_channel = channel; }

private:
    uint32_t m_channel;
};

/// The light-map coordinates of an instance: its mesh's last channel, scaled by the instance's
/// light-map scale and moved by its offset as they are copied out. A mesh without channels
/// gives no data.
class SLightMapUVStream : public SVertexStream
{
public:
    explicit SLightMapUVStream(SStaticMeshInstance* instance);

    uint64_t GetResourceKey() override { return m_resourceKey; }
    uint32_t GetRevision() override { return 1; }
    uint32_t GetStride() override { return sizeof(SStaticMeshUV); }
    int32_t GetDataSize() override;
    int32_t GetVertexCount() override;
    uint32_t IsDynamic() override { return 0; }
    int32_t GetData(void* destination) override;
    int32_t GetVertexDecl(SVertexElement* destination) override;
    SVertexStream* GetSecondStream() override { return nullptr; }

private:
    // The channel the stream reads (borrowed), or null.
    SStaticMeshUVStream* Channel();

    SStaticMeshInstance* m_instance;
    uint64_t m_resourceKey;
    uint32_t m_usageIndex = 1;
};

/// The interleaved vertices an instance draws with (stride 40): position and normal, the
/// channel-0 coordinates and the channel-1 coordinates through the light-map transform; (0, 0)
/// for a channel the mesh does not have.
class SStaticMeshVertexStreamHW : public SVertexStream
{
public:
    explicit SStaticMeshVertexStreamHW(SStaticMeshInstance* instance);

    uint64_t GetResourceKey() override { return m_resourceKey; }
    uint32_t GetRevision() override { return m_revision; }
    uint32_t GetStride() override { return sizeof(SStaticMeshVertexHW); }
    int32_t GetDataSize() override;
    int32_t GetVertexCount() override;
    uint32_t IsDynamic() override { return 0; }
    int32_t GetData(void* destination) override;
    int32_t GetVertexDecl(SVertexElement* destination) override;
    SVertexStream* GetSecondStream() override { return nullptr; }

    /// Marks the data changed (a new mesh): the device fills its buffer again.
    void IncrementRevision() { ++m_revision; }
    /// Vertex `index` of the instance's mesh as the stream writes it; 0 without one.
    int32_t GetVertex(uint32_t index, SStaticMeshVertexHW* vertex);

private:
    SStaticMeshInstance* m_instance;
    uint64_t m_resourceKey;
    uint32_t m_revision = 1;
};
