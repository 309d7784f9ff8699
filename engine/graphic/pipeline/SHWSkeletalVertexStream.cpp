/*
 * Builds the vertex declarations of the two skinned layouts, plain and normal-mapped. Each
 * GetVertexDecl lists its elements in the order of the vertex struct's fields, and a shared helper
 * copies the list out and returns how many elements it wrote.
 */
#include "engine/graphic/pipeline/SHWSkeletalVertexStream.h"

namespace
{
// Usages of the device's declarations.
constexpr int32_t USAGE_POSITION = 0;
constexpr int32_t USAGE_WEIGHTS = 1;
constexpr int32_t USAGE_INDICES = 2;
constexpr int32_t USAGE_NORMAL = 3;
constexpr int32_t USAGE_TEXCOORD = 5;
constexpr int32_t USAGE_TANGENT = 6;
constexpr int32_t USAGE_BINORMAL = 7;

// Sets the type and usage alone. No offset is given here, so the order of a table's rows has to
// follow the order of the struct's fields.
SVertexElement Element(int32_t type, int32_t usage)
{
    SVertexElement element;
    element.Type = type;
    element.Usage = usage;
    return element;
}

int32_t WriteElements(const SVertexElement* elements, int32_t count, SVertexElement* destination)
{
    // A null destination gives 0; otherwise the caller's array needs room for `count` elements.
    if (destination == nullptr)
        return 0;
    for (int32_t i = 0; i < count; ++i)
        destination[i] = elements[i];
    return count;
}
} // namespace

int32_t SHWSkeletalVertexStream::GetVertexDecl(SVertexElement* destination)
{
    // The rows add up to the packed vertex: 12 + 12 + 8 + 4 + 16 = 52 bytes. A new field needs a
    // row here and a higher count in the call below.
    const SVertexElement elements[] = {
        Element(SVertexElement::TYPE_FLOAT3, USAGE_POSITION),
        Element(SVertexElement::TYPE_FLOAT3, USAGE_NORMAL),
        Element(SVertexElement::TYPE_FLOAT2, USAGE_TEXCOORD),
        Element(SVertexElement::TYPE_UBYTE4, USAGE_INDICES),
        Element(SVertexElement::TYPE_FLOAT4, USAGE_WEIGHTS),
    };
    return WriteElements(elements, 5, destination);
}

int32_t SHWNormalMapSkeletalVertexStream::GetVertexDecl(SVertexElement* destination)
{
    // Tangent and binormal add 12 bytes each to the plain 52, giving 76.
    const SVertexElement elements[] = {
        Element(SVertexElement::TYPE_FLOAT3, USAGE_POSITION),
        Element(SVertexElement::TYPE_FLOAT3, USAGE_NORMAL),
        Element(SVertexElement::TYPE_FLOAT3, USAGE_TANGENT),
        Element(SVertexElement::TYPE_FLOAT3, USAGE_BINORMAL),
        Element(SVertexElement::TYPE_FLOAT2, USAGE_TEXCOORD),
        Element(SVertexElement::TYPE_UBYTE4, USAGE_INDICES),
        Element(SVertexElement::TYPE_FLOAT4, USAGE_WEIGHTS),
    };
    return WriteElements(elements, 7, destination);
}
