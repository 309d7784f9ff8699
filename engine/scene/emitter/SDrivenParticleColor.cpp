/*
 * Computes the colour that driving emitters pass on, and packs colours into 32-bit words.
 * SDrivenParticleColor starts from the particle's colour, lets CurveColor overwrite it, then
 * applies tint and brightness.
 */
#include "engine/scene/emitter/SDrivenParticleColor.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/particle/SParticleEmitter.h"

namespace
{
// The curve's colour at `p`: linear between the key before (or white at 0) and the first key at
// or past `p`. False past the last key.
bool CurveColor(const std::vector<SParticleColorScale>& keys, float p, float out[4])
{
    size_t i = 0;
    // The search expects keys in ascending time.
    while (i < keys.size() && keys[i].time < p)
        ++i;
    // The output is left untouched, so the caller keeps the particle's own colour.
    if (i == keys.size())
        return false;
    const SParticleColorScale& key = keys[i];
    const float to[4] = {key.red, key.green, key.blue, key.alpha};
    if (key.time == 0.0f)
    {
        std::copy(to, to + 4, out);
        return true;
    }
    const SParticleColorScale white;
    const SParticleColorScale& before = i > 0 ? keys[i - 1] : white;
    const float from[4] = {before.red, before.green, before.blue, before.alpha};
    const float t0 = i > 0 ? before.time : 0.0f;
    const float span = key.time - t0;
    // With red 1 at 0.2 and red 0 at 0.6, p = 0.3 gives g = 0.25 and red 0.75.
    const float g = span > 0.0f ? (p - t0) / span : 1.0f;
    for (int c = 0; c < 4; ++c)
        out[c] = from[c] + (to[c] - from[c]) * g;
    return true;
}
} // namespace

void SDrivenParticleColor(const SParticleEmitter& emitter, const SParticle& particle, float out[4])
{
    std::copy(particle.color, particle.color + 4, out);
    if (emitter.ColorCurveOn != 0 && particle.lifetime != 0.0f && !emitter.ColorCurve.empty() &&
        emitter.SmoothColorCurve == 0)
    {
        const float life = std::min(std::max(particle.age / particle.lifetime, 0.0f), 1.0f);
        const float t = life * (emitter.ColorCurveRepeat + 1.0f);
        const float fraction = t - std::floor(t);
        // A whole t has fraction 0, which would jump back to the start of the curve. Without
        // repeats, the end of life therefore reads the curve at 1.
        CurveColor(emitter.ColorCurve, fraction == 0.0f ? t : fraction, out);
    }
    out[0] *= particle.colorTint.x;
    out[1] *= particle.colorTint.y;
    out[2] *= particle.colorTint.z;
    if (emitter.Brightness < 1.0f)
        for (int c = 0; c < 4; ++c)
            out[c] *= emitter.Brightness;
}

uint32_t SPackDriverColor(const float rgba[4])
{
    auto channel = [](float v)
    {
        // Comparing with v > 0 first sends NaN to 0. Opaque (1, 0.5, 0) packs to 0xFFFF7F00.
        const float clamped = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
        return static_cast<uint32_t>(clamped * 255.0f);
    };
    return channel(rgba[3]) << 24 | channel(rgba[0]) << 16 | channel(rgba[1]) << 8 |
           channel(rgba[2]);
}
