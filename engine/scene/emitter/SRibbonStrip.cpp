/*
 * Does the parts of strip building that do not depend on the point type: padding the box, writing
 * the indices and giving each point its u.
 */
#include "engine/scene/emitter/SRibbonStrip.h"

#include "engine/scene/particle/SParticleEmitter.h"
#include "engine/scene/particle/SParticleIndexPatterns.h"
#include "engine/scene/particle/SParticleStreams.h"

void SRibbonStrip::PadBox(const SParticleEmitter& emitter, SBox& box)
{
    const SRangeVector& size = emitter.SizeRange;
    float pad = std::max(size.xFirst, size.xSecond);
    // With a uniform size only the x range counts, so y may not widen the box.
    if (emitter.UniformSize == 0)
        pad = std::max({pad, size.yFirst, size.ySecond});
    const SVector3 grow = emitter.SizeScale * pad;
    box.minimum = box.minimum - grow;
    box.maximum = box.maximum + grow;
}

uint32_t SRibbonStrip::FillIndices(SParticleIndexStream& indices, void* destination,
                                   uint32_t capacity, uint32_t strips, uint32_t points)
{
    const uint32_t base = indices.TakeBaseVertex();
    if (destination == nullptr)
        return 0;
    // Indices are 16-bit, so 108 bytes have room for 54, enough for one strip of 10 points.
    const uint32_t room = std::min(capacity / 2, static_cast<uint32_t>(indices.GetIndexCount()));
    return 2 * SFillStripIndices(static_cast<uint16_t*>(destination), room, base, strips, points);
}

float SRibbonStrip::PointU(uint32_t j, uint32_t points, uint32_t lengthU, float uScale)
{
    float u = 1.0f;
    if (j == 0)
        u = 0.0f;
    else if (j + 1 < points)
        u = lengthU != 0
                ? 0.0f
                : std::min(std::max(static_cast<float>(j) / static_cast<float>(points - 1), 0.0f),
                           1.0f);
    return u * uScale;
}
