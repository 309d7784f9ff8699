/*
 * Builds index lists that turn rows of vertex pairs into quads of two triangles each. The fills
 * differ in how they find a strip's first vertex: trails keep a running count of pairs, while
 * strips and rings compute it from a fixed stride. The quad writers check no bounds, so each fill
 * tests the remaining room before it calls one.
 */
#include "engine/scene/particle/SParticleIndexPatterns.h"

namespace
{
constexpr uint32_t QUAD_INDICES = 6;

// Keeps the low 16 bits only: vertex 65536 becomes index 0, so base plus vertex count must stay
// within 65536.
uint16_t Index(uint32_t vertex)
{
    return static_cast<uint16_t>(vertex);
}
} // namespace

void SWriteTrailQuad(uint16_t* destination, uint32_t b)
{
    destination[0] = Index(b);
    destination[1] = Index(b + 2);
    destination[2] = Index(b + 1);
    destination[3] = Index(b + 1);
    destination[4] = Index(b + 2);
    destination[5] = Index(b + 3);
}

// Winds both triangles opposite to SWriteTrailQuad, so swapping the two writers flips the facing.
void SWriteStripQuad(uint16_t* destination, uint32_t b)
{
    destination[0] = Index(b);
    destination[1] = Index(b + 1);
    destination[2] = Index(b + 2);
    destination[3] = Index(b + 1);
    destination[4] = Index(b + 3);
    destination[5] = Index(b + 2);
}

uint32_t SFillTrailIndices(uint16_t* destination, uint32_t capacity, uint32_t base,
                           const uint32_t* points, uint32_t strips)
{
    if (destination == nullptr || points == nullptr)
        return 0;
    uint32_t written = 0;
    uint32_t pairs = 0;
    for (uint32_t k = 0; k < strips; ++k)
    {
        if (points[k] < 2)
            continue;
        for (uint32_t q = 0; q + 1 < points[k]; ++q)
        {
            // Cannot wrap, as written grows only after this test passes; a capacity of 15 gives 12
            // indices.
            if (capacity - written < QUAD_INDICES)
                return written;
            SWriteTrailQuad(destination + written, base + 2 * (pairs + q));
            written += QUAD_INDICES;
        }
        // Counts points, not quads: points {3, 1, 2} start their quads at base, base + 2 and base
        // + 6.
        pairs += points[k];
    }
    return written;
}

uint32_t SFillStripIndices(uint16_t* destination, uint32_t capacity, uint32_t base, uint32_t strips,
                           uint32_t points)
{
    if (destination == nullptr)
        return 0;
    uint32_t written = 0;
    for (uint32_t k = 0; k < strips; ++k)
        for (uint32_t q = 0; q + 1 < points; ++q)
        {
            if (capacity - written < QUAD_INDICES)
                return written;
            SWriteStripQuad(destination + written, base + 2 * points * k + 2 * q);
            written += QUAD_INDICES;
        }
    return written;
}

uint32_t SFillRingIndices(uint16_t* destination, uint32_t capacity, uint32_t base, uint32_t rings,
                          uint32_t segments, uint32_t strips)
{
    if (destination == nullptr)
        return 0;
    uint32_t written = 0;
    for (uint32_t r = 0; r < rings; ++r)
        for (uint32_t s = 0; s < strips; ++s)
        {
            // With 4 segments a strip takes 10 vertices, the closing pair included; with 2 strips,
            // ring 1 starts at base + 20.
            const uint32_t start = base + 2 * (segments + 1) * (strips * r + s);
            for (uint32_t q = 0; q < segments; ++q)
            {
                if (capacity - written < QUAD_INDICES)
                    return written;
                SWriteTrailQuad(destination + written, start + 2 * q);
                written += QUAD_INDICES;
            }
        }
    return written;
}
