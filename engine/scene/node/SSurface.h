#pragma once

#include <cstdint>

#include "engine/scene/node/SSceneNode.h"

/// A flat, horizontal rectangle of a map: a width and a depth in whole world units, a bitmap
/// material and a box of no height about the node's origin. It draws nothing; picks whose
/// check flags include SURFACE_CHECK_FLAG see it. Registered as "SSurface". Render thread
/// only.
class SSurface : public SSceneNode
{
    S_DECLARE_CLASS(SSurface)

public:
    /// The check flag of the picks that test surfaces.
    static constexpr uint32_t SURFACE_CHECK_FLAG = 0x1000;

    SSurface();

    /// The common fields, then the value, width, depth and the material reference; a reference
    /// to another class than a bitmap material leaves no material, and the box is not rebuilt.
    void Serialize(SArchive& archive) override;
    /// Draws nothing.
    void Render(IRenderInterface* renderInterface, SViewport* view) override;
    /// 1 when the segment meets the world box within its length, with the surface and the
    /// entry point in `result`.
    int32_t LineCheck(const SVector3& start, const SVector3& end, SCheckResult* result) override;
    /// The flags masked with SURFACE_CHECK_FLAG.
    uint32_t AcceptCheckFlags(uint32_t flags) override;
    /// The local box from the width and the depth; the world box follows.
    void UpdateLocalBox();

    SGraphicObject* GetSurfaceMaterial() const { return m_material; }
    uint32_t GetValue() const { return m_value; }
    uint32_t GetWidth() const { return m_width; }
    uint32_t GetDepth() const { return m_depth; }
    void SetSize(uint32_t width, uint32_t depth);

protected:
    ~SSurface() override;

private:
    SGraphicObject* m_material = nullptr; // one reference, an SBitmapMaterial
    uint32_t m_value = 0;
    uint32_t m_width = 256;
    uint32_t m_depth = 1;
};
