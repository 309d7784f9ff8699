/*
 * Registers the class; its borrowed inputs are not released on destruction.
 */
#include "engine/scene/material/SColorCoverMaterial.h"

S_IMPLEMENT_CLASS(SColorCoverMaterial, SMaterial);

SColorCoverMaterial::SColorCoverMaterial() = default;

SColorCoverMaterial::~SColorCoverMaterial() = default;
