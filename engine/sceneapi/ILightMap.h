#pragma once

class SGraphicObject;

/// What the static-mesh batches read of a light map of the current map: its
/// texture once loaded. Render thread only.
class ILightMap
{
public:
    /// The light-map texture (borrowed) when it is loaded, else null.
    virtual SGraphicObject* GetLoadedTexture() = 0;

protected:
    ~ILightMap() = default;
};
