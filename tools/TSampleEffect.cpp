#include "tools/TSampleEffect.h"

#include "engine/scene/effect/SEffect.h"
#include "engine/scene/emitter/SSimpleEmitter.h"
#include "engine/scene/material/SParticleMaterial.h"
#include "engine/scene/texture/STexture.h"
#include "tools/TAdoptRef.h"
#include "tools/TMemoryWriteArchive.h"
#include "tools/TSampleMap.h"

namespace
{
// Alpha blending (the device's blend mode 2): the particles show their texture's colour.
constexpr uint32_t ALPHA_BLEND = 2;
// Births within this distance of the effect, across and in depth; they rise at these speeds
// (world units a second) and drift a little to the sides.
constexpr float BIRTH_HALF_BOX = 40.0f;
constexpr float RISE_SLOW = 10.0f;
constexpr float RISE_FAST = 30.0f;
constexpr float DRIFT = 10.0f;

SParticleMaterial* Material()
{
    SParticleMaterial* material = new SParticleMaterial();
    material->SetName("sparkle");
    material->BlendMode = ALPHA_BLEND;
    SSmtPtr<STexture> texture = TAdoptRef(new STexture());
    texture->SetName(TSampleMap::EFFECT_NAME);
    material->SetTexture(texture.Get());
    return material;
}

SSimpleEmitter* Emitter()
{
    SSimpleEmitter* emitter = new SSimpleEmitter();
    emitter->SetName("sparkles");
    emitter->MaxParticleCount = TSampleEffect::MAX_PARTICLES;
    emitter->EmitterLoop = 1;
    emitter->EmissionRate = TSampleEffect::BIRTHS_PER_SECOND;
    emitter->LifetimeA = TSampleEffect::LIFETIME;
    emitter->LifetimeB = TSampleEffect::LIFETIME;
    emitter->SizeRange = SRangeVector::Uniform(TSampleEffect::PARTICLE_SIZE);
    emitter->BoxRange = SRangeVector{BIRTH_HALF_BOX,  -BIRTH_HALF_BOX, BIRTH_HALF_BOX,
                                     -BIRTH_HALF_BOX, BIRTH_HALF_BOX,  -BIRTH_HALF_BOX};
    emitter->VelocityRange = SRangeVector{DRIFT, -DRIFT, RISE_FAST, RISE_SLOW, DRIFT, -DRIFT};
    SSmtPtr<SParticleMaterial> material = TAdoptRef(Material());
    emitter->SetMaterial(material.Get());
    return emitter;
}
} // namespace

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
                         TSampleMap::TextureFile(TSampleMap::EFFECT_NAME, TSampleMap::EFFECT_RGB));
    return entries;
}
