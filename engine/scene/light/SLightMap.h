#pragma once

#include <cstdint>

#include "engine/base/resource/SGraphicObject.h"
#include "engine/sceneapi/ILightMap.h"

class STexture;

/// One light map of a map: a texture stored inline in the light-map resource's file, made ready
/// at once from the data read with it. Registered as "SLightMap". Render thread only.
class SLightMap : public SGraphicObject, public ILightMap
{
    S_DECLARE_CLASS(SLightMap)

public:
    SLightMap();

    /// The texture as an embedded object; an object of another class leaves none.
    void Serialize(SArchive& archive) override;
    /// Completes the texture's load from the data read with it.
    void PostLoad() override;
    /// The light-map object plus the texture's bytes.
    uint32_t GetMemorySize() override;

    /// The texture (borrowed) when it is ready, else null.
    STexture* GetLoadedResource();
    /// The owned texture (borrowed), ready or not.
    STexture* GetTexture() const { return m_texture; }
    /// Takes `texture` (one reference passed in; null allowed), releasing the old one.
    void SetTexture(STexture* texture);

    // ILightMap.
    SGraphicObject* GetLoadedTexture() override;

protected:
    /// Releases the texture's device copy, then the texture.
    ~SLightMap() override;

private:
    void ReleaseTexture();

    STexture* m_texture = nullptr; // one reference
};
