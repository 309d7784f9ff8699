/*
 * Generates the geometry of the sky: dome segments, bands, the ambience's quadrants and the quad
 * of a directly drawn sun. Each stream reports a count and fills a caller's buffer in GetData,
 * which returns 1 when it wrote and 0 when it did not. The buffer is sized from the count, so the
 * two must change together. Index streams know nothing of the vertices beyond their layout, so the
 * order in which the vertices are written is a contract between each pair. Domes and bands are cut
 * to what 16-bit indices can address.
 */
#include "engine/scene/env/SSkyStreams.h"

#include <algorithm>
#include <cmath>

#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/scene/node/SSceneNode.h"
#include "engine/sceneapi/ICamera.h"

namespace
{
constexpr float STREAM_PI = 3.14159265358979f;
constexpr uint32_t STREAM_DOME_ROWS = 9;
constexpr uint32_t STREAM_DOME_COLUMNS = 5;

float StreamLength(const SVector3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The dome's texture v at polar angle theta: top cap, middle band, bottom cap.
float StreamDomeV(float theta, const float* bands)
{
    const float l = STREAM_PI * bands[0];
    const float h = STREAM_PI - STREAM_PI * bands[1];
    const float vt = bands[2];
    const float g = 1.0f - bands[3];
    if (theta <= l)
    {
        // Without a top cap only theta 0 gets here, and the middle band's formula gives vt where
        // the cap's would divide zero by zero.
        if (l == 0.0f)
            return vt + (g - vt) * theta / (h - l);
        return vt * theta / l;
    }
    if (theta < h)
        return vt + (g - vt) * (theta - l) / (h - l);
    // Without a bottom cap the formula below would divide by zero; the pole simply takes the
    // texture's lower edge.
    if (h == STREAM_PI)
        return 1.0f;
    return g + (1.0f - g) * (theta - h) / (STREAM_PI - h);
}

void StreamWriteElement(SVertexElement* element, int32_t type, int32_t usage)
{
    *element = SVertexElement{};
    element->Type = type;
    element->Usage = usage;
}

// Position, normal, texture coordinate 0.
int32_t StreamSkyDecl(SVertexElement* destination)
{
    // The order of the elements follows the fields of SSkyVertex; a change to one needs the same
    // change to the other.
    StreamWriteElement(destination + 0, SVertexElement::TYPE_FLOAT3, 0);
    StreamWriteElement(destination + 1, SVertexElement::TYPE_FLOAT3, 3);
    StreamWriteElement(destination + 2, SVertexElement::TYPE_FLOAT2, 5);
    return 3;
}

// Position, texture coordinate 0.
int32_t StreamCoronaDecl(SVertexElement* destination)
{
    StreamWriteElement(destination + 0, SVertexElement::TYPE_FLOAT3, 0);
    StreamWriteElement(destination + 1, SVertexElement::TYPE_FLOAT2, 5);
    return 2;
}

SColdCoronaVertex StreamVertex(const SVector3& p, float u, float v)
{
    return SColdCoronaVertex{p.x, p.y, p.z, u, v};
}
} // namespace

SVector3 SSkyNormalise(const SVector3& v)
{
    const float length = StreamLength(v);
    // Too short a vector has no usable direction, and dividing by its length could give infinities
    // or NaN. Callers get zero and must cope with it.
    if (length < 1e-8f)
        return SVector3{0.0f, 0.0f, 0.0f};
    return SVector3{v.x / length, v.y / length, v.z / length};
}

// The key is taken once and stays with the stream for life; later changes show only through the
// revision.
SSkyGeneratedStream::SSkyGeneratedStream(uint16_t typeCode) : m_key(SNewResourceKey(typeCode))
{
}

// Domes.

int32_t SSkySphereVertexStream::GetVertexCount()
{
    // The cap is 65535 / 45 = 1456 segments, which gives 65520 vertices and a highest index of
    // 65519.
    return static_cast<int32_t>(std::min(Segments, MAX_SEGMENTS) * VERTICES_PER_SEGMENT);
}

int32_t SSkySphereVertexStream::GetData(void* destination)
{
    const int32_t count = GetVertexCount();
    if (destination == nullptr || count <= 0)
        return 0;
    SSkyVertex* out = static_cast<SSkyVertex*>(destination);
    // Taken back from the capped count, not from Segments, so the loops cannot write past the
    // buffer. The count is above zero here, which keeps the next division valid.
    const uint32_t segments = static_cast<uint32_t>(count) / VERTICES_PER_SEGMENT;
    // A segment spans four steps of azimuth. Eight segments give 32 steps of 11.25 degrees, so
    // each covers 45 degrees.
    const float step = 2.0f * STREAM_PI / (4.0f * static_cast<float>(segments));
    const float offset = AzimuthOffset * STREAM_PI / 180.0f;
    for (uint32_t i = 0; i < segments; ++i)
        for (uint32_t j = 0; j < STREAM_DOME_ROWS; ++j)
            for (uint32_t k = 0; k < STREAM_DOME_COLUMNS; ++k)
            {
                // Nine rows run from the pole at +y (j = 0) to the one at -y (j = 8).
                const float theta = static_cast<float>(j) * STREAM_PI / 8.0f;
                // Column 4 of a segment stands where column 0 of the next one does. The vertices
                // are doubled because u is 1 on one side and 0 on the other, and each segment
                // carries a texture of its own.
                const float phi = offset + step * static_cast<float>(4 * i + k);
                const SVector3 p{std::sin(theta) * std::cos(phi), std::cos(theta),
                                 std::sin(theta) * std::sin(phi)};
                // The normal points to the centre, since the dome is seen from inside.
                const SVector3 n = SSkyNormalise(SVector3{-p.x, -p.y, -p.z});
                *out++ = SSkyVertex{p.x,
                                    p.y,
                                    p.z,
                                    n.x,
                                    n.y,
                                    n.z,
                                    static_cast<float>(k) * 0.25f,
                                    StreamDomeV(theta, Bands)};
            }
    return 1;
}

int32_t SSkySphereVertexStream::GetVertexDecl(SVertexElement* destination)
{
    return StreamSkyDecl(destination);
}

int32_t SSkySphereIndexStream::GetIndexCount()
{
    // 16-bit indices reach 65,535: more segments than that cannot be indexed.
    const uint32_t segments = std::min(Segments, SSkySphereVertexStream::MAX_SEGMENTS);
    return static_cast<int32_t>(segments * INDICES_PER_SEGMENT);
}

int32_t SSkySphereIndexStream::GetData(void* destination)
{
    const int32_t count = GetIndexCount();
    if (destination == nullptr || count <= 0)
        return 0;
    uint16_t* out = static_cast<uint16_t*>(destination);
    const uint32_t segments = static_cast<uint32_t>(count) / INDICES_PER_SEGMENT;
    for (uint32_t i = 0; i < segments; ++i)
        for (uint32_t j = 0; j < STREAM_DOME_ROWS - 1; ++j)
        {
            // The first vertex of row j in segment i; a + 5 lies one row below. For i = 1 and j =
            // 2 it is 55, and the first quad becomes 55, 60, 61 and 55, 61, 56. Eight rows of four
            // quads with six indices make the 192 of a segment.
            uint32_t a = 45 * i + 5 * j;
            for (uint32_t k = 0; k < 4; ++k, ++a)
                for (uint32_t index : {a, a + 5, a + 6, a, a + 6, a + 1})
                    *out++ = static_cast<uint16_t>(index);
        }
    return 1;
}

// Bands.

int32_t SSkyPlaneVertexStream::GetVertexCount()
{
    if (Columns == NO_COLUMNS)
        return 0;
    // The sum is made in 64 bits, because doubling a large column count would wrap in 32 bits and
    // slip under the cap.
    return static_cast<int32_t>(std::min<uint64_t>(Columns * uint64_t{2} + 2, 65536));
}

int32_t SSkyPlaneVertexStream::GetData(void* destination)
{
    const int32_t count = GetVertexCount();
    // Zero columns still count as two vertices, so they are tested separately: the loop divides by
    // the column count.
    if (destination == nullptr || count <= 0 || Columns == 0)
        return 0;
    SSkyVertex* out = static_cast<SSkyVertex*>(destination);
    // Reverses the count's formula, so the cap holds here too: 16 columns give 34 vertices and 16
    // again.
    const uint32_t columns = static_cast<uint32_t>(count - 2) / 2;
    const float c = static_cast<float>(columns);
    for (uint32_t i = 0; i <= columns; ++i)
    {
        // The arc is centred on +z. With an arc of 15 degrees and 16 columns the edges run from
        // -7.5 to 7.5 degrees in steps of 0.9375. The edge at i = columns closes the last quad.
        const float m = -Arc * 0.5f + static_cast<float>(i) * Arc / c;
        const float s = std::sin(m);
        const float co = std::cos(m);
        const SVector3 n = SSkyNormalise(SVector3{-s, 0.0f, -co});
        const float u = static_cast<float>(i) / c;
        *out++ = SSkyVertex{s, Height * 0.5f, co, n.x, n.y, n.z, u, 0.0f};
        *out++ = SSkyVertex{s, -Height * 0.5f, co, n.x, n.y, n.z, u, 1.0f};
    }
    return 1;
}

int32_t SSkyPlaneVertexStream::GetVertexDecl(SVertexElement* destination)
{
    return StreamSkyDecl(destination);
}

// Quads is a field of its own and must be kept equal to the vertex stream's Columns, or the
// indices would reach past the vertices or leave columns undrawn.
int32_t SSkyPlaneIndexStream::GetIndexCount()
{
    if (Quads == SSkyPlaneVertexStream::NO_COLUMNS)
        return 0;
    // The band's vertices must stay within 16-bit indices.
    return static_cast<int32_t>(std::min<uint32_t>(Quads, 32766) * 6);
}

int32_t SSkyPlaneIndexStream::GetData(void* destination)
{
    const int32_t count = GetIndexCount();
    if (destination == nullptr || count <= 0)
        return 0;
    uint16_t* out = static_cast<uint16_t*>(destination);
    for (uint32_t q = 0; q < static_cast<uint32_t>(count) / 6; ++q)
    {
        // Even vertices are the upper edge and odd ones the lower, so a quad starts two vertices
        // after the one before. Quad 1 is 2, 4, 3 and 4, 5, 3 and shares vertices 2 and 3 with
        // quad 0.
        const uint32_t n = 2 * q;
        for (uint32_t index : {n, n + 2, n + 1, n + 2, n + 3, n + 1})
            *out++ = static_cast<uint16_t>(index);
    }
    return 1;
}

// The ambience's quadrants.

int32_t SAmbienceVertexStream::GetData(void* destination)
{
    if (destination == nullptr)
        return 0;
    SColdCoronaVertex* out = static_cast<SColdCoronaVertex*>(destination);
    // The upper left corner of each quadrant, in coordinates from -1 to 1 with y upwards. Each
    // quadrant is one unit wide and high and shows the whole texture, and quadrant q starts at
    // vertex 6 q.
    const float corners[4][2] = {{-1.0f, 1.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}, {0.0f, 0.0f}};
    for (const auto& corner : corners)
    {
        const float x0 = corner[0];
        const float y0 = corner[1];
        *out++ = SColdCoronaVertex{x0, y0, 1.0f, 0.0f, 0.0f};
        *out++ = SColdCoronaVertex{x0 + 1.0f, y0, 1.0f, 1.0f, 0.0f};
        *out++ = SColdCoronaVertex{x0, y0 - 1.0f, 1.0f, 0.0f, 1.0f};
        *out++ = SColdCoronaVertex{x0 + 1.0f, y0, 1.0f, 1.0f, 0.0f};
        *out++ = SColdCoronaVertex{x0 + 1.0f, y0 - 1.0f, 1.0f, 1.0f, 1.0f};
        *out++ = SColdCoronaVertex{x0, y0 - 1.0f, 1.0f, 0.0f, 1.0f};
    }
    return 1;
}

int32_t SAmbienceVertexStream::GetVertexDecl(SVertexElement* destination)
{
    return StreamCoronaDecl(destination);
}

// The directly drawn sun.

void SColdCoronaVertexStream::BuildQuad(const SSceneNode& node, const SVector3& eye,
                                        const SVector3& up, const SVector3& right,
                                        SColdCoronaVertex* out)
{
    const SVector3& n = node.GetPosition();
    const SVector3& scale = node.GetScale();
    // The size grows with the distance from the eye, which keeps the sun equally large on screen
    // until a limit applies. Size 0.1 at distance 500 with a largest scale of 2 gives 100; a
    // maximum of 80 then cuts it to 80.
    float d = node.GetCoronaSize() * StreamLength(n - eye) *
              std::max(std::max(scale.x, scale.y), scale.z);
    // The maximum is applied last, so it wins if the minimum is larger.
    d = std::min(std::max(d, node.GetCoronaMinSize()), node.GetCoronaMaxSize());
    // d reaches from the centre to an edge, so the quad is 2 d wide and high.
    const SVector3 a = SSkyNormalise(up) * d;
    const SVector3 b = SSkyNormalise(right) * d;
    // The offset moves the quad but does not count in the distance above.
    const SVector3 c = n + node.GetCoronaOffset();
    // Two triangles: top left, top right, bottom left, then bottom left, top right, bottom right.
    out[0] = StreamVertex(c - b + a, 0.0f, 0.0f);
    out[1] = StreamVertex(c + b + a, 1.0f, 0.0f);
    out[2] = StreamVertex(c - b - a, 0.0f, 1.0f);
    out[3] = StreamVertex(c - b - a, 0.0f, 1.0f);
    out[4] = StreamVertex(c + b + a, 1.0f, 0.0f);
    out[5] = StreamVertex(c + b - a, 1.0f, 1.0f);
}

// Reads the camera and the node at the time of the call, so both borrowed pointers must still be
// valid whenever the device asks for the data.
int32_t SColdCoronaVertexStream::GetData(void* destination)
{
    ICamera* camera = View != nullptr ? View->GetCamera() : nullptr;
    if (destination == nullptr || camera == nullptr || Node == nullptr)
        return 0;
    BuildQuad(*Node, camera->GetPosition(0), camera->GetUp(0), camera->GetRight(0),
              static_cast<SColdCoronaVertex*>(destination));
    return 1;
}

int32_t SColdCoronaVertexStream::GetVertexDecl(SVertexElement* destination)
{
    return StreamCoronaDecl(destination);
}
