/*
 * Ties the material to the class system; construction needs no extra steps.
 */
#include "engine/scene/material/SUiSceneNodeTexture.h"

S_IMPLEMENT_CLASS(SUiSceneNodeTexture, SMaterial);

SUiSceneNodeTexture::SUiSceneNodeTexture() = default;

SUiSceneNodeTexture::~SUiSceneNodeTexture() = default;
