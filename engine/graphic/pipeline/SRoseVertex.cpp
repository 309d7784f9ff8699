/*
 * Expands a plant into unindexed triangle vertices and describes their layout to the device. Each
 * vertex joins one corner of a fixed table with the plant's own values, which are repeated on all
 * its vertices. The quads stand 60 degrees apart around the vertical axis. The struct, the writer
 * and the declaration must change together.
 */
#include "engine/graphic/pipeline/SRoseVertex.h"

namespace
{
// 0.866 as the exact float the shader's table was made with.
constexpr float SIN60 = 0.866f;

// Three quads of four corners each: top-left, top-right, bottom-left, bottom-right.
constexpr float CORNERS[3][4][3] = {
    {{-1.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
    {{-0.5f, 1.0f, SIN60}, {0.5f, 1.0f, -SIN60}, {-0.5f, 0.0f, SIN60}, {0.5f, 0.0f, -SIN60}},
    {{0.5f, 1.0f, SIN60}, {-0.5f, 1.0f, -SIN60}, {0.5f, 0.0f, SIN60}, {-0.5f, 0.0f, -SIN60}},
};

// The two triangles of a quad as corners, with their texture coordinates.
constexpr uint32_t QUAD_CORNERS[6] = {0, 1, 2, 1, 2, 3};
// In step with QUAD_CORNERS: u runs from left to right, v from the top edge (0) to the bottom (1).
// The two triangles wind opposite ways, so culling by winding would drop one of them.
constexpr float QUAD_TEXCOORDS[6][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f},
                                        {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};

SVertexElement RoseElement(int32_t type, int32_t usage, int32_t usageIndex)
{
    SVertexElement element;
    element.Type = type;
    element.Usage = usage;
    element.UsageIndex = usageIndex;
    return element;
}
} // namespace

namespace SRoseVertexWriter
{
// Alpha and green stay in place: 0xFF112233 becomes 0xFF332211. Applying it twice gives the input
// back.
uint32_t SwapRedBlue(uint32_t argb)
{
    return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
}

// The destination needs room for six vertices per quad after clamping: asking for 5 quads writes
// 3, so 18 vertices. With 0 quads or a null destination nothing is written and the result is 0.
uint32_t WritePlant(SRoseVertex* destination, uint32_t quads, const SRosePlant& plant)
{
    if (destination == nullptr || quads == 0)
        return 0;
    quads = quads > 3 ? 3 : quads;
    const uint32_t color = SwapRedBlue(plant.color);
    SRoseVertex* out = destination;
    for (uint32_t quad = 0; quad < quads; ++quad)
        for (uint32_t v = 0; v < QUAD_VERTICES; ++v, ++out)
        {
            const float* corner = CORNERS[quad][QUAD_CORNERS[v]];
            for (int32_t i = 0; i < 3; ++i)
            {
                out->corner[i] = corner[i];
                out->position[i] = plant.position[i];
                out->shape[i] = plant.shape[i];
                out->size[i] = plant.size[i];
            }
            out->color = color;
            out->texCoord[0] = QUAD_TEXCOORDS[v][0];
            out->texCoord[1] = QUAD_TEXCOORDS[v][1];
            for (int32_t i = 0; i < 4; ++i)
                out->bend[i] = plant.bend[i];
        }
    return quads * QUAD_VERTICES;
}

// Lists the elements in the order of the struct's fields, their sizes adding up to 36 + 4 + 8 + 12
// + 16 = 76 bytes. Size and bend travel as texture coordinates 1 and 2. The destination needs room
// for seven elements.
int32_t WriteDecl(SVertexElement* destination)
{
    if (destination == nullptr)
        return 0;
    constexpr int32_t POSITION = 0;
    constexpr int32_t TEXCOORD = 5;
    constexpr int32_t COLOR = 10;
    destination[0] = RoseElement(SVertexElement::TYPE_FLOAT3, POSITION, 0);
    destination[1] = RoseElement(SVertexElement::TYPE_FLOAT3, POSITION, 1);
    destination[2] = RoseElement(SVertexElement::TYPE_FLOAT3, POSITION, 2);
    destination[3] = RoseElement(SVertexElement::TYPE_COLOR, COLOR, 0);
    destination[4] = RoseElement(SVertexElement::TYPE_FLOAT2, TEXCOORD, 0);
    destination[5] = RoseElement(SVertexElement::TYPE_FLOAT3, TEXCOORD, 1);
    destination[6] = RoseElement(SVertexElement::TYPE_FLOAT4, TEXCOORD, 2);
    return 7;
}
} // namespace SRoseVertexWriter
