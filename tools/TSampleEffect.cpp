/*
 * Builds the sample's particle effect in memory and returns it as two entries, the serialized
 * effect and its texture. Entries creates the effect and adds the emitter from Emitter, which in
 * turn carries the material from Material; the texture's bytes come separately, from SpotTexels
 * through TTextureFileWriter. The name alone ties the two: the texture object in the material gets
 * TSampleMap::EFFECT_NAME here and no texels, so the texture's file has to be written under that
 * same name.
 */
#include "tools/TSampleEffect.h"

#include <cmath>

#include "engine/scene/effect/SEffect.h"
#include "engine/scene/emitter/SSimpleEmitter.h"
#include "engine/scene/material/SParticleMaterial.h"
#include "engine/scene/texture/STexture.h"
#include "tools/TAdoptRef.h"
#include "tools/TMemoryWriteArchive.h"
#include "tools/TSampleMap.h"
#include "tools/TTextureFileWriter.h"

namespace
{
// The particles rise at these speeds (world units a second).
constexpr float RISE_SLOW = 10.0f;
constexpr float RISE_FAST = 30.0f;

// Returns a raw pointer that still holds the reference from new; the caller has to take it over
// with TAdoptRef, as Emitter does here and Entries does with the emitter.
SParticleMaterial* Material()
{
    SParticleMaterial* material = new SParticleMaterial();
    material->SetName("sparkle");
    // Blended by the texture's alpha: the core shows the texture's colour, the rim fades.
    material->BlendMode = TTextureFileWriter::BLEND_ALPHA;
    SSmtPtr<STexture> texture = TAdoptRef(new STexture());
    texture->SetName(TSampleMap::EFFECT_NAME);
    material->SetTexture(texture.Get());
    return material;
}

SSimpleEmitter* Emitter()
{
    SSimpleEmitter* emitter = new SSimpleEmitter();
    emitter->SetName("sparkles");
    // The cap matches the steady state: 3 births a second times 8 seconds of life make 24
    // particles. Raise it together with the rate or the lifetime, or it will hold births back.
    emitter->MaxParticleCount = TSampleEffect::MAX_PARTICLES;
    emitter->EmitterLoop = 1;
    emitter->EmissionRate = TSampleEffect::BIRTHS_PER_SECOND;
    emitter->LifetimeA = TSampleEffect::LIFETIME;
    emitter->LifetimeB = TSampleEffect::LIFETIME;
    emitter->SizeRange = SRangeVector::Uniform(TSampleEffect::PARTICLE_SIZE);
    // Each axis gives its upper bound before its lower one, in the order x, y, z. For y that is 36
    // + 120 = 156 down to 36.
    emitter->BoxRange = SRangeVector{TSampleEffect::BIRTH_HALF_BOX,
                                     -TSampleEffect::BIRTH_HALF_BOX,
                                     TSampleEffect::BIRTH_LOWEST + TSampleEffect::BIRTH_RISE,
                                     TSampleEffect::BIRTH_LOWEST,
                                     TSampleEffect::BIRTH_HALF_BOX,
                                     -TSampleEffect::BIRTH_HALF_BOX};
    emitter->VelocityRange =
        SRangeVector{TSampleEffect::DRIFT, -TSampleEffect::DRIFT, RISE_FAST, RISE_SLOW,
                     TSampleEffect::DRIFT, -TSampleEffect::DRIFT};
    SSmtPtr<SParticleMaterial> material = TAdoptRef(Material());
    emitter->SetMaterial(material.Get());
    return emitter;
}

// The texture's file: the spot with its levels, so that a particle drawn small stays soft.
std::string TextureFile()
{
    std::string bytes;
    TTextureFileWriter writer(TSampleMap::EFFECT_NAME, TSampleEffect::TEXTURE_SIDE,
                              TSampleEffect::TEXTURE_SIDE, TSampleEffect::SpotTexels());
    writer.SetMipmaps(true);
    return writer.Bytes(&bytes, nullptr) == 1 ? bytes : std::string();
}
} // namespace

std::vector<uint8_t> TSampleEffect::SpotTexels()
{
    const uint32_t side = TEXTURE_SIDE;
    const float radius = static_cast<float>(side) * 0.5f;
    std::vector<uint8_t> texels(static_cast<size_t>(side) * side * 4);
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x)
        {
            // The texel's middle, as a share of the radius from the spot's middle.
            const float dx = (static_cast<float>(x) + 0.5f - radius) / radius;
            const float dy = (static_cast<float>(y) + 0.5f - radius) / radius;
            const float distance = std::sqrt(dx * dx + dy * dy);
            // Smooth from the core's edge (1) to the rim (0).
            const float t = std::fmin(
                std::fmax((distance - CORE_FRACTION) / (1.0f - CORE_FRACTION), 0.0f), 1.0f);
            // Smoothstep, turned round so that the core is opaque. At distance 0.7, t is (0.7 -
            // 0.4) / 0.6 = 0.5 and alpha is 1 - 0.25 * 2 = 0.5.
            const float alpha = 1.0f - t * t * (3.0f - 2.0f * t);
            uint8_t* texel = texels.data() + (static_cast<size_t>(y) * side + x) * 4;
            // The colour is written even where alpha is 0, so that filtering and the smaller
            // levels mix no other colour into the rim.
            texel[0] = static_cast<uint8_t>((TSampleMap::EFFECT_RGB >> 16) & 0xFF);
            texel[1] = static_cast<uint8_t>((TSampleMap::EFFECT_RGB >> 8) & 0xFF);
            texel[2] = static_cast<uint8_t>(TSampleMap::EFFECT_RGB & 0xFF);
            texel[3] = static_cast<uint8_t>(std::lround(alpha * 255.0f));
        }
    return texels;
}

std::vector<std::pair<std::string, std::string>> TSampleEffect::Entries()
{
    SSmtPtr<SEffect> effect = TAdoptRef(new SEffect());
    effect->SetName(TSampleMap::EFFECT_NAME);
    effect->Loop = 1;
    SSmtPtr<SSimpleEmitter> emitter = TAdoptRef(Emitter());
    effect->AddEmitter(emitter.Get());
    std::vector<std::pair<std::string, std::string>> entries;
    entries.emplace_back(std::string("Effect/") + TSampleMap::EFFECT_NAME + ".SEffect",
                         TMemoryWriteArchive::ResourceFile(effect.Get()));
    entries.emplace_back(std::string("Texture/") + TSampleMap::EFFECT_NAME + ".STexture",
                         TextureFile());
    return entries;
}
