#pragma once

#include "engine/graphic/ui/SRawVertexStream.h"
#include "engine/graphic/ui/SUiVertex.h"

/// The vertex stream of head infos and attack billboards: the UI vertex
/// layout, uploaded as dynamic data. Render thread only.
class SSpriteUiVertexStream : public SRawVertexStream<_SUiVertex>
{
public:
    uint32_t IsDynamic() override { return 1; }
    /// The UI vertex layout: three elements.
    int32_t GetVertexDecl(SVertexElement* destination) override;
};
