#pragma once

#include <cstdint>

#include "engine/base/resource/SGraphicObject.h"

class STerrain;
class STexture;

/// One kind of terrain vegetation: a sprite texture and the ranges from which every bush of the
/// layer draws its sway. The bushes themselves are stored per tile in the terrain's file
/// (STileRosebush). Stored inside the terrain's file as an embedded object. Registered as
/// "SRosebushLayer". Render thread only.
class SRosebushLayer : public SGraphicObject
{
    S_DECLARE_CLASS(SRosebushLayer)

public:
    SRosebushLayer();

    /// The layer's values in file order, then the texture (a reference; another class reads as
    /// null).
    void Serialize(SArchive& archive) override;
    /// The object's own size.
    uint32_t GetMemorySize() override;

    STexture* GetTexture() const { return m_texture; }
    /// Takes the reference passed in (null allowed) and releases the old texture.
    void SetTexture(STexture* texture);

    uint32_t Enabled = 1;
    uint32_t Values1To3[3] = {0, 0, 0}; ///< stored and written back
    uint32_t Value4 = 1;
    float SwayAmplitudeMax = 3.0f; ///< degrees
    float SwayAmplitudeMin = 3.0f; ///< degrees
    float SwayRateMax = 3.0f;
    float SwayRateMin = 3.0f;
    uint32_t Value5 = 5;
    float Values6To9[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    float Value10 = 150.0f;
    float Value11 = 60.0f;
    uint32_t Value12 = 1;
    float Value13 = 1.0f;
    STerrain* Owner = nullptr; ///< set by the terrain's post-load; not stored
    float Value14 = 0.0f;
    uint32_t DrawMode = 0; ///< handed to the vegetation batch with the texture
    float Value15 = 1.0f;
    uint32_t Prepared = 0; ///< set once the layer's bushes are prepared; not stored
    float Value16 = 10.0f;

protected:
    /// Releases the texture.
    ~SRosebushLayer() override;

private:
    STexture* m_texture = nullptr; // one reference
};
