#pragma once

#include <cstdint>

#include "engine/graphic/device/SRenderResource.h"

/// One element of a vertex layout, five signed 32-bit values as streams write
/// them: the element type, its usage (0 position, 1 blend weights, 2 blend
/// indices, 3 normal, 4 point size, 5 texture coordinate, 10 colour, ...), two
/// further values and the usage index (1 marks a second texture coordinate).
struct SVertexElement
{
    /// Element types and their sizes in bytes.
    enum Type : int32_t
    {
        TYPE_FLOAT1 = 0,  ///< 4
        TYPE_FLOAT2 = 1,  ///< 8
        TYPE_FLOAT3 = 2,  ///< 12
        TYPE_FLOAT4 = 3,  ///< 16
        TYPE_USHORT1 = 4, ///< 2
        TYPE_USHORT2 = 5, ///< 4
        TYPE_USHORT3 = 6, ///< 6
        TYPE_USHORT4 = 7, ///< 8
        TYPE_UBYTE4 = 8,  ///< 4
        TYPE_COLOR = 9,   ///< 4 bytes of colour, stored B, G, R, A
    };

    int32_t Type = TYPE_FLOAT3;
    int32_t Usage = 0;
    int32_t Value2 = 0;
    int32_t Value3 = 0;
    int32_t UsageIndex = 0;

    /// The size in bytes of an element of `type`; 0 for a type outside 0..9.
    static constexpr uint32_t GetTypeSize(int32_t type)
    {
        constexpr uint32_t sizes[] = {4, 8, 12, 16, 2, 4, 6, 8, 4, 4};
        return type >= 0 && type <= TYPE_COLOR ? sizes[type] : 0;
    }
};

static_assert(sizeof(SVertexElement) == 20, "an element record is five 32-bit values");

/// A CPU-side vertex stream of the engine (meshes, terrain, effects, the UI):
/// the device copies its data into a GPU buffer whenever its revision changes.
/// Render thread only.
class SVertexStream : public SRenderResource
{
public:
    /// Most elements a stream describes.
    static constexpr int32_t MAX_ELEMENTS = 8;

    virtual ~SVertexStream() = default;

    // GetResourceKey (type code 15) and GetRevision come first, from the base.

    /// Bytes per vertex.
    virtual uint32_t GetStride() = 0;
    /// Bytes of vertex data.
    virtual int32_t GetDataSize() = 0;
    /// Vertices in the data.
    virtual int32_t GetVertexCount() = 0;
    /// Nonzero: the data changes often and is uploaded as dynamic data.
    virtual uint32_t IsDynamic() = 0;
    /// Copies GetDataSize bytes to `destination`; nonzero, or 0 when there is nothing.
    virtual int32_t GetData(void* destination) = 0;
    /// Writes at most MAX_ELEMENTS element records to `destination`; their count.
    virtual int32_t GetVertexDecl(SVertexElement* destination) = 0;
    /// A second stream drawn with this one; none for every stream so far.
    virtual SVertexStream* GetSecondStream() = 0;
};
