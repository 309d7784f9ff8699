/*
 * Builds two camera-facing triangles for each point of a borrowed list and describes their vertex
 * layout. GetData reads the list and the stored view's camera when it is called, so SetViewport
 * has to come first and the list must not grow between sizing the buffer and filling it. The size
 * queries depend on the list alone: they count the points even while there is no view and GetData
 * would write nothing.
 */
#include "engine/scene/overlay/SCasualDrawVertexStream.h"

#include <cmath>

#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/scene/material/SMaterial.h"
#include "engine/sceneapi/ICamera.h"

namespace
{
constexpr uint16_t CASUAL_VERTEX_KEY_TYPE = 15;
constexpr int32_t CASUAL_USAGE_POSITION = 0;
constexpr int32_t CASUAL_USAGE_TEXCOORD = 5;
constexpr float CASUAL_MIN_AXIS_LENGTH = 1e-8f;

// Gives the zero vector for an axis shorter than the minimum length, so that a degenerate camera
// axis flattens the billboards instead of filling them with infinities or NaN.
SVector3 CasualNormalise(const SVector3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length < CASUAL_MIN_AXIS_LENGTH)
        return SVector3::ZERO;
    return SVector3{v.x / length, v.y / length, v.z / length};
}

SCasualDrawVertex CasualVertex(const SVector3& p, float u, float v)
{
    return SCasualDrawVertex{p.x, p.y, p.z, u, v};
}

SVertexElement CasualElement(int32_t type, int32_t usage)
{
    SVertexElement element;
    element.Type = type;
    element.Usage = usage;
    return element;
}
} // namespace

SCasualDrawVertexStream::SCasualDrawVertexStream(const std::vector<SCasualPoint>* points)
    : m_points(points), m_key(SNewResourceKey(CASUAL_VERTEX_KEY_TYPE))
{
}

int32_t SCasualDrawVertexStream::GetVertexCount()
{
    return static_cast<int32_t>(m_points->size()) * VERTICES_PER_POINT;
}

int32_t SCasualDrawVertexStream::GetDataSize()
{
    return GetVertexCount() * static_cast<int32_t>(sizeof(SCasualDrawVertex));
}

int32_t SCasualDrawVertexStream::GetData(void* destination)
{
    ICamera* camera = m_view != nullptr ? m_view->GetCamera() : nullptr;
    if (m_points->empty() || camera == nullptr || destination == nullptr)
        return 0;
    // Every billboard takes the first point's size: one run of the list shares one material.
    SMaterial* first = m_points->front().material;
    // Without a material both sizes are 0 and each billboard collapses to its point, though its
    // six vertices are still written.
    const float width = first != nullptr ? first->GetWidth() : 0.0f;
    const float height = first != nullptr ? first->GetHeight() : 0.0f;
    // Half the width goes to either side, but the full height goes up from the position. With
    // width 2, height 3, right along +x and up along +y, the point (10, 0, 5) spans x 9 to 11 and
    // y 0 to 3.
    const SVector3 a = CasualNormalise(camera->GetRight(0)) * (width * 0.5f);
    const SVector3 b = CasualNormalise(camera->GetUp(0)) * height;
    auto* out = static_cast<SCasualDrawVertex*>(destination);
    for (const SCasualPoint& point : *m_points)
    {
        const SVector3& p = point.position;
        *out++ = CasualVertex(p - a + b, 0.0f, 0.0f);
        *out++ = CasualVertex(p + a + b, 1.0f, 0.0f);
        *out++ = CasualVertex(p - a, 0.0f, 1.0f);
        *out++ = CasualVertex(p - a, 0.0f, 1.0f);
        *out++ = CasualVertex(p + a + b, 1.0f, 0.0f);
        *out++ = CasualVertex(p + a, 1.0f, 1.0f);
    }
    return 1;
}

int32_t SCasualDrawVertexStream::GetVertexDecl(SVertexElement* destination)
{
    destination[0] = CasualElement(SVertexElement::TYPE_FLOAT3, CASUAL_USAGE_POSITION);
    destination[1] = CasualElement(SVertexElement::TYPE_FLOAT2, CASUAL_USAGE_TEXCOORD);
    return 2;
}
