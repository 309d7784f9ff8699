#pragma once

#include <cstdint>

#include "engine/base/math/SBox.h"
#include "engine/base/math/SMatrix4.h"

class IShadowReceiver;
class SGraphicObject;
class SViewport;
struct SSceneHost;

/// What the graphics facade uses of its shadow projector (`SShadowProject`,
/// made by class name). Render thread only.
class IShadowProject
{
public:
    /// Hands the object the facade's parts it works with (borrowed, outliving it; null: none).
    virtual void SetSceneHost(const SSceneHost* host) = 0;
    /// The side of the square shadow map in pixels; 0 when the projector has none.
    virtual uint32_t GetShadowMapSize() = 0;
    /// Takes the side of the current quality row's shadow map.
    virtual void SetShadowMapSize(int32_t size) = 0;
    /// A map switch: forgets what belonged to the old map.
    virtual void ResetForMap() = 0;

    /// The projector's world box this frame (empty: no caster passes).
    virtual SBox GetCasterBox() = 0;
    /// The projector's own test of a caster with `worldBox`; 1 when it takes it.
    virtual int32_t TestCaster(SGraphicObject* /*caster*/, const SBox& /*worldBox*/) = 0;
    /// Appends a caster to this frame's list.
    virtual void AddCaster(SGraphicObject* /*caster*/) = 0;
    /// The number of shadow casters listed this frame; receivers register only above 0.
    virtual uint32_t GetCasterCount() = 0;
    /// Appends a terrain tile to this frame's receivers (drawn after the terrain bucket).
    virtual void AddTerrainReceiver(IShadowReceiver* /*tile*/) = 0;

    // What a receiver reads when the projector draws its pass over it.

    /// The projector's four matrix rows for its projected material; 0 while it has none.
    virtual int32_t GetProjectorMatrix(SMatrix4* /*rows*/) = 0;
    /// The texture the projector casts (borrowed), or null.
    virtual SGraphicObject* GetProjectorTexture() = 0;
    /// Records the view the receivers are drawn for.
    virtual void SetDrawViewport(SViewport* /*view*/) = 0;

protected:
    ~IShadowProject() = default;
};
