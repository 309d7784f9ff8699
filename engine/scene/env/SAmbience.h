#pragma once

#include <cstdint>

#include "engine/base/resource/SGraphicObject.h"
#include "engine/scene/env/SSkyStreams.h"

class IRenderInterface;
class SMaterial;
class SViewport;

/// Up to eight full-screen texture layers of a sky: four back quadrants drawn before anything
/// else of the scene and four front quadrants drawn later in the frame, each group in an
/// orthographic view of its own half-height. Embedded in the sky's file. Render thread only.
class SAmbience : public SGraphicObject
{
    S_DECLARE_CLASS(SAmbience)

public:
    static constexpr uint32_t QUADRANTS = 4;
    /// The vertex format of the quadrant stream.
    static constexpr uint32_t VERTEX_FORMAT = 4;

    SAmbience() = default;

    /// Back size, front size, the four back and the four front material references.
    void Serialize(SArchive& archive) override;

    /// The back layers: ready materials drawn, unready ones asked to load.
    void RenderBack(IRenderInterface* renderInterface, SViewport* view);
    /// The front layers, always drawn over what is there: ready or loading materials drawn.
    void RenderFront(IRenderInterface* renderInterface, SViewport* view);

    SAmbienceVertexStream& GetStream() { return m_stream; }

    SMaterial* BackMaterials[QUADRANTS] = {nullptr, nullptr, nullptr, nullptr}; ///< counted
    float BackSize = 1.0f;
    SMaterial* FrontMaterials[QUADRANTS] = {nullptr, nullptr, nullptr, nullptr}; ///< counted
    float FrontSize = 1.0f;

protected:
    /// Releases the eight materials and the device buffer of the stream.
    ~SAmbience() override;

private:
    // The orthographic view of half-height `size` and the quadrant stream; 0 when the stream
    // cannot be set.
    int32_t SetView(IRenderInterface* renderInterface, SViewport* view, float size);

    SAmbienceVertexStream m_stream;
};
