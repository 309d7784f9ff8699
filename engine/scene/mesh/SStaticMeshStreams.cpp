/*
 * Supplies the vertex data of static meshes to the device: the mesh's own arrays, and two
 * per-instance streams built from them on demand. The instance streams keep no vertex data; their
 * size, count and data calls look up the instance's current mesh and read its arrays, and the
 * light-map scale and offset are applied during the copy. Without an instance or a mesh they
 * report zero size and zero vertices and write nothing. The buffer passed to GetData has to hold
 * GetDataSize bytes.
 */
#include "engine/scene/mesh/SStaticMeshStreams.h"

#include "engine/scene/mesh/SStaticMesh.h"
#include "engine/scene/mesh/SStaticMeshInstance.h"

namespace
{
constexpr int32_t STREAM_USAGE_POSITION = 0;
constexpr int32_t STREAM_USAGE_NORMAL = 3;
constexpr int32_t STREAM_USAGE_TEXCOORD = 5;

SVertexElement StreamElement(int32_t type, int32_t usage, int32_t usageIndex)
{
    // Only three fields are set; the others keep what SVertexElement starts with.
    SVertexElement element;
    element.Type = type;
    element.Usage = usage;
    element.UsageIndex = usageIndex;
    return element;
}

// The instance's light-map transform applied to a coordinate.
SStaticMeshUV StreamLightMapped(const SStaticMeshInstance& instance, const SStaticMeshUV& uv)
{
    const float s = instance.LightMapScale;
    // With scale 0.5 and offset (0.25, 0), the coordinate (0.5, 1) becomes (0.5, 0.5).
    return {uv.u * s + instance.LightMapOffset[0], uv.v * s + instance.LightMapOffset[1]};
}
} // namespace

int32_t SStaticMeshVertexStream::GetVertexDecl(SVertexElement* destination)
{
    destination[0] = StreamElement(SVertexElement::TYPE_FLOAT3, STREAM_USAGE_POSITION, 0);
    destination[1] = StreamElement(SVertexElement::TYPE_FLOAT3, STREAM_USAGE_NORMAL, 0);
    // The result is the number of elements written, so the caller's array needs room for at least
    // that many.
    return 2;
}

int32_t SStaticMeshUVStream::GetVertexDecl(SVertexElement* destination)
{
    destination[0] = StreamElement(SVertexElement::TYPE_FLOAT2, STREAM_USAGE_TEXCOORD,
                                   static_cast<int32_t>(m_channel));
    return 1;
}

SLightMapUVStream::SLightMapUVStream(SStaticMeshInstance* instance)
    : m_instance(instance), m_resourceKey(SNewResourceKey(15))
{
}

SStaticMeshUVStream* SLightMapUVStream::Channel()
{
    SStaticMesh* mesh = m_instance != nullptr ? m_instance->GetMesh() : nullptr;
    // The mesh is asked for its last channel each time, so a changed mesh or channel list is
    // picked up without any update here.
    return mesh != nullptr ? mesh->GetLastUVStream() : nullptr;
}

int32_t SLightMapUVStream::GetDataSize()
{
    SStaticMeshUVStream* channel = Channel();
    return channel != nullptr ? channel->GetDataSize() : 0;
}

int32_t SLightMapUVStream::GetVertexCount()
{
    SStaticMeshUVStream* channel = Channel();
    return channel != nullptr ? channel->GetVertexCount() : 0;
}

int32_t SLightMapUVStream::GetData(void* destination)
{
    SStaticMeshUVStream* channel = Channel();
    if (channel == nullptr || destination == nullptr)
        return 0;
    SStaticMeshUV* out = static_cast<SStaticMeshUV*>(destination);
    // The instance can be dereferenced here: Channel gives a non-null result only when m_instance
    // is set.
    for (const SStaticMeshUV& uv : channel->GetVertices())
        *out++ = StreamLightMapped(*m_instance, uv);
    return 1;
}

int32_t SLightMapUVStream::GetVertexDecl(SVertexElement* destination)
{
    destination[0] = StreamElement(SVertexElement::TYPE_FLOAT2, STREAM_USAGE_TEXCOORD,
                                   static_cast<int32_t>(m_usageIndex));
    return 1;
}

SStaticMeshVertexStreamHW::SStaticMeshVertexStreamHW(SStaticMeshInstance* instance)
    : m_instance(instance), m_resourceKey(SNewResourceKey(15))
{
}

int32_t SStaticMeshVertexStreamHW::GetDataSize()
{
    return GetVertexCount() * static_cast<int32_t>(sizeof(SStaticMeshVertexHW));
}

int32_t SStaticMeshVertexStreamHW::GetVertexCount()
{
    SStaticMesh* mesh = m_instance != nullptr ? m_instance->GetMesh() : nullptr;
    return mesh != nullptr ? mesh->VertexStream.GetVertexCount() : 0;
}

int32_t SStaticMeshVertexStreamHW::GetVertex(uint32_t index, SStaticMeshVertexHW* vertex)
{
    SStaticMesh* mesh = m_instance != nullptr ? m_instance->GetMesh() : nullptr;
    // An index past the end returns 0 and leaves the caller's vertex untouched.
    if (mesh == nullptr || index >= mesh->VertexStream.GetVertices().size())
        return 0;
    const SStaticMeshVertex& source = mesh->VertexStream.GetVertices()[index];
    *vertex = SStaticMeshVertexHW{source.position, source.normal, {0.0f, 0.0f}, {0.0f, 0.0f}};
    // A channel may hold fewer coordinates than there are vertices: the rest stay (0, 0).
    if (SStaticMeshUVStream* first = mesh->GetUVStreamInUse(0))
        if (index < first->GetVertices().size())
        {
            vertex->texCoord[0] = first->GetVertices()[index].u;
            vertex->texCoord[1] = first->GetVertices()[index].v;
        }
    if (SStaticMeshUVStream* second = mesh->GetUVStreamInUse(1))
        if (index < second->GetVertices().size())
        {
            // Channel 1 alone goes through the light-map transform; channel 0 above is copied as
            // it stands.
            const SStaticMeshUV uv = StreamLightMapped(*m_instance, second->GetVertices()[index]);
            vertex->lightMapCoord[0] = uv.u;
            vertex->lightMapCoord[1] = uv.v;
        }
    return 1;
}

int32_t SStaticMeshVertexStreamHW::GetData(void* destination)
{
    SStaticMesh* mesh = m_instance != nullptr ? m_instance->GetMesh() : nullptr;
    if (mesh == nullptr || destination == nullptr)
        return 0;
    SStaticMeshVertexHW* out = static_cast<SStaticMeshVertexHW*>(destination);
    const uint32_t count = static_cast<uint32_t>(mesh->VertexStream.GetVertices().size());
    // Each index is below the vertex count and the mesh is set, so GetVertex cannot fail here and
    // its result is not needed.
    for (uint32_t i = 0; i < count; ++i)
        GetVertex(i, out + i);
    return 1;
}

int32_t SStaticMeshVertexStreamHW::GetVertexDecl(SVertexElement* destination)
{
    // The elements follow the field order of SStaticMeshVertexHW, 12 + 12 + 8 + 8 = 40 bytes; a
    // change to that struct has to be repeated here.
    destination[0] = StreamElement(SVertexElement::TYPE_FLOAT3, STREAM_USAGE_POSITION, 0);
    destination[1] = StreamElement(SVertexElement::TYPE_FLOAT3, STREAM_USAGE_NORMAL, 0);
    destination[2] = StreamElement(SVertexElement::TYPE_FLOAT2, STREAM_USAGE_TEXCOORD, 0);
    destination[3] = StreamElement(SVertexElement::TYPE_FLOAT2, STREAM_USAGE_TEXCOORD, 1);
    return 4;
}
