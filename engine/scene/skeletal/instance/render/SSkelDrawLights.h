#pragma once

#include <cstdint>

class SLight;

/// The lighting state a skeletal instance's draws of one frame share: at most eight lights with
/// their intensities and the ambient colour, stamped with the frame they were gathered in. The
/// lights are not referenced: they are the scene's lights of this frame. An attached instance
/// takes a copy of its carrier's before it is drawn. Render thread only.
class SSkelDrawLights
{
public:
    /// Most lights of one skinned draw.
    static constexpr uint32_t MAX_LIGHTS = 8;
    /// The ambient colour before anything is gathered.
    static constexpr uint32_t DEFAULT_AMBIENT = 0xFF3F3F3Fu;

    /// A new gathering of facade frame `frame`: no light, the default ambient colour.
    void Begin(uint32_t frame);
    /// Takes `light` (null allowed: drawn as no light) with `intensity` unless all eight are
    /// taken: 1 when taken, else 0.
    int32_t Add(SLight* light, float intensity);
    /// 1 when all eight lights are taken.
    int32_t IsFull() const { return m_count >= MAX_LIGHTS ? 1 : 0; }
    /// `light` alone with `intensity` (the UI draw's light).
    void SetOnly(SLight* light, float intensity);
    /// Takes `source`'s lights, intensities and ambient colour (the frame stays).
    void CopyFrom(const SSkelDrawLights& source);

    uint32_t GetCount() const { return m_count; }
    /// Light `index` (below GetCount) and its intensity.
    SLight* GetLight(uint32_t index) const { return m_lights[index]; }
    float GetIntensity(uint32_t index) const { return m_intensity[index]; }
    /// The ambient colour (0xAARRGGBB); the draw hands its address to the renderer.
    const uint32_t& GetAmbientColor() const { return m_ambientColor; }
    void SetAmbientColor(uint32_t argb) { m_ambientColor = argb; }
    /// The facade frame of the last gathering.
    uint32_t GetFrame() const { return m_frame; }
    void SetFrame(uint32_t frame) { m_frame = frame; }

private:
    uint32_t m_count = 0;
    SLight* m_lights[MAX_LIGHTS] = {};
    float m_intensity[MAX_LIGHTS] = {};
    uint32_t m_ambientColor = DEFAULT_AMBIENT;
    uint32_t m_frame = 0;
};
