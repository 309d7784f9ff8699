/*
 * Ties the material to the class system; constructor and destructor are defaulted.
 */
#include "engine/scene/material/SSceneNodeHeadInfoTexture.h"

S_IMPLEMENT_CLASS(SSceneNodeHeadInfoTexture, SMaterial);

SSceneNodeHeadInfoTexture::SSceneNodeHeadInfoTexture() = default;

SSceneNodeHeadInfoTexture::~SSceneNodeHeadInfoTexture() = default;
