/*
 * Sorts and compares the passes of the batched terrain draw: DrawsBefore brings passes that can
 * share a draw next to each other, and CMPWidthPass then tells whether two of them use the same
 * layers.
 */
#include "engine/scene/terrain/STerrainRenderPass.h"

#include <cmath>
#include <cstring>
#include <functional>

namespace
{
size_t LayerCount(const std::vector<uint32_t>* layers)
{
    return layers != nullptr ? layers->size() : 0;
}

// Whole units of a distance; what is not a number counts as 0, so that the order stays one.
float WholeUnits(float distance)
{
    return std::isnan(distance) ? 0.0f : std::trunc(distance);
}
} // namespace

int32_t STerrainRenderPass::CMPWidthPass(const STerrainRenderPass& other) const
{
    if (Layers == nullptr)
        return 1;
    if (other.Layers == nullptr || Layers->size() != other.Layers->size())
        return 0;
    return *Layers == *other.Layers ? 1 : 0;
}

bool STerrainRenderPass::DrawsBefore(const STerrainRenderPass& a, const STerrainRenderPass& b)
{
    if (a.Stream != b.Stream)
        return std::less<const STerrainBatchVertexStream*>()(a.Stream, b.Stream);
    if (a.FirstPass != b.FirstPass)
        return a.FirstPass > b.FirstPass;
    const size_t lengthA = LayerCount(a.Layers);
    const size_t lengthB = LayerCount(b.Layers);
    if (lengthA != lengthB)
        return lengthA < lengthB;
    if (lengthA > 0)
    {
        // Comparing bytes need not follow the numeric order of the indices; it only has to be
        // consistent, so that equal lists become neighbours.
        const int order =
            std::memcmp(a.Layers->data(), b.Layers->data(), lengthA * sizeof(uint32_t));
        if (order != 0)
            return order < 0;
    }
    return WholeUnits(a.Distance) < WholeUnits(b.Distance);
}
