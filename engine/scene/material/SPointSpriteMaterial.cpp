/*
 * Has only defaulted construction and destruction, so the borrowed Material is not released here.
 */
#include "engine/scene/material/SPointSpriteMaterial.h"

S_IMPLEMENT_CLASS(SPointSpriteMaterial, SMaterial);

SPointSpriteMaterial::SPointSpriteMaterial() = default;

SPointSpriteMaterial::~SPointSpriteMaterial() = default;
