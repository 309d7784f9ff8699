#pragma once

#include <cstdint>

class SMaterial;
class SParticleBodyArchive;

/// Reads or writes the material reference that ends a driving emitter's body: reading drops
/// the one held and keeps the referenced object only when it is a material.
void SSerializeDriverMaterial(SParticleBodyArchive& body, SMaterial*& material);

/// Whether `material` can be drawn with now: 1 once loaded. Otherwise its download is asked
/// for again while its load is queued, or its load queued (priority 2) unless it failed; 0.
int32_t SDriverMaterialReady(SMaterial* material);
