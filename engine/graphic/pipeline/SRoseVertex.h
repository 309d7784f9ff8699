#pragma once

#include <cstdint>

#include "engine/graphic/device/SVertexStream.h"

/// The vertex of vegetation (vertex type 15): one corner of one of a plant's
/// three crossed quads, which the device's shader unfolds around the plant's
/// position. 76 bytes, packed.
struct SRoseVertex
{
    float corner[3];   ///< from the corner table
    float position[3]; ///< world position of the plant
    float shape[3];    ///< random value, tilt, rotation
    uint32_t color;    ///< the plant's colour with red and blue exchanged
    float texCoord[2];
    float size[3]; ///< width, height, further value
    float bend[4]; ///< axis and angle; (1, 0, 0, 0) unbent
};

static_assert(sizeof(SRoseVertex) == 76, "the vegetation vertex is 76 bytes");

/// What one plant writes into its vertices besides the corners.
struct SRosePlant
{
    float position[3];
    float shape[3]; ///< random value, tilt, rotation
    uint32_t color; ///< 0xAARRGGBB
    float size[3];  ///< width, height, further value
    float bend[4];
};

/// The vegetation vertices of plants. Render thread only.
namespace SRoseVertexWriter
{
/// Vertex type of vegetation.
constexpr uint32_t VERTEX_TYPE = 15;
/// Vertices of one quad and of a whole plant.
constexpr uint32_t QUAD_VERTICES = 6;
constexpr uint32_t PLANT_VERTICES = 18;
/// Bytes per vertex.
constexpr uint32_t STRIDE = sizeof(SRoseVertex);
/// Plants draw as triangle lists.
constexpr uint32_t PRIMITIVE_TRIANGLES = 3;

/// Writes the first `quads` (1 to 3) quads of the plant, six vertices each; the vertices
/// written.
uint32_t WritePlant(SRoseVertex* destination, uint32_t quads, const SRosePlant& plant);

/// The packed colour with its red and blue bytes exchanged.
uint32_t SwapRedBlue(uint32_t argb);

/// The seven-element declaration of the vegetation vertex; its count.
int32_t WriteDecl(SVertexElement* destination);
} // namespace SRoseVertexWriter
