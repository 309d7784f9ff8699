#pragma once

#include "engine/graphic/device/SRawVertexStream.h"
#include "engine/graphic/ui/SUiVertex.h"

/// The vertex stream the UI pass draws from: position, colour and texture
/// coordinate per vertex, uploaded as dynamic data. Render thread only.
class SUiVertexStream : public SRawVertexStream<_SUiVertex>
{
public:
    uint32_t IsDynamic() override { return 1; }
    /// Position (float3), colour, texture coordinate (float2): three elements.
    int32_t GetVertexDecl(SVertexElement* destination) override;

    /// Writes the UI vertex layout to `destination` (room for three); its count.
    static int32_t WriteUiVertexDecl(SVertexElement* destination);
};
