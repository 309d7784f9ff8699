#pragma once

#include <cstdint>

/// What the shader generators and the program linker know of each vertex type
/// (`VertexType` 1 to 18): its attributes in location order and the type sets
/// the generators test.
struct SVertexTypeTable
{
    /// Highest vertex type number.
    static constexpr int32_t LAST_TYPE = 18;

    /// The attribute names of `type` in location order (location i is element i), with
    /// `vertexFlags` choosing type 12's tangent-frame order; their count in `count`. Type 9
    /// and types outside 1 to 18 have none.
    static const char* const* GetAttributes(int32_t type, int32_t vertexFlags, uint32_t* count);
    /// 1 when the type carries a vertex colour (types 1, 2, 7, 8, 10, 15, 17).
    static int32_t HasColor(int32_t type);
    /// 1 for the normal set {5, 6, 7, 8, 12, 13, 14}: types with a normal that may be lit per
    /// pixel.
    static int32_t InNormalSet(int32_t type);
    /// 1 for the point-light set: the normal set and 18.
    static int32_t InPointLightSet(int32_t type);
    /// 1 when a vertex shader generator exists (1 to 8 and 10 to 18).
    static int32_t HasVertexShader(int32_t type);
    /// 1 when the material fragment program has a body for the type (1 to 18 except 9, 11, 14
    /// and 16).
    static int32_t HasMaterialBody(int32_t type);
};
