/*
 * Enters the class as abstract, a base for other materials only.
 */
#include "engine/scene/material/SUserMaterial.h"

S_IMPLEMENT_ABSTRACT_CLASS(SUserMaterial, SMaterial);
