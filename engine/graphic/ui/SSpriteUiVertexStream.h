#pragma once

#include <cstdint>
#include <vector>

#include "engine/graphic/device/SRawVertexStream.h"
#include "engine/graphic/ui/SUiGeometryBatches.h"
#include "engine/graphic/ui/SUiVertex.h"

class SGraphicObject;
struct SUiHeadElem;

/// The vertex stream of head infos and attack billboards: the UI vertex
/// layout, uploaded as dynamic data, with the lists a pass gathers: the head
/// infos to draw, the draws over the stream and the billboards. The lists keep
/// their storage from frame to frame. Render thread only.
class SSpriteUiVertexStream : public SRawVertexStream<_SUiVertex>
{
public:
    /// A head info the pass draws (64 bytes): its listing, node and texture (borrowed), the
    /// squared distance that orders it, and the layout's scale and screen position.
    struct SHeadInfoRenderElem
    {
        const SUiHeadElem* elem = nullptr;
        int32_t textureId = -1;
        SGraphicObject* node = nullptr;
        SGraphicObject* texture = nullptr;
        float distanceSquared = 0.0f;
        float scaleX = 1.0f;
        float scaleY = 1.0f;
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
    };

    uint32_t IsDynamic() override { return 1; }
    /// The UI vertex layout: three elements.
    int32_t GetVertexDecl(SVertexElement* destination) override;

    /// Farther head infos first; of two as far, the smaller texture id.
    static bool CompareHeadInfoElem(const SHeadInfoRenderElem& a, const SHeadInfoRenderElem& b);

    std::vector<SHeadInfoRenderElem>& GetHeadInfoElems() { return m_headInfos; }
    std::vector<SUiBatchElement>& GetBatches() { return m_batches; }
    std::vector<SGraphicObject*>& GetAttackInfos() { return m_attackInfos; }

private:
    std::vector<SHeadInfoRenderElem> m_headInfos;
    std::vector<SUiBatchElement> m_batches;
    std::vector<SGraphicObject*> m_attackInfos;
};
