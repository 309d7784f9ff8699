/*
 * Ties the material to the class system; construction needs no extra steps.
 */
#include "engine/scene/material/SUiAttackInfoMaterial.h"

S_IMPLEMENT_CLASS(SUiAttackInfoMaterial, SMaterial);

SUiAttackInfoMaterial::SUiAttackInfoMaterial() = default;

SUiAttackInfoMaterial::~SUiAttackInfoMaterial() = default;
