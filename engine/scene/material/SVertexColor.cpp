/*
 * Enters the class as a creatable kind of colour argument.
 */
#include "engine/scene/material/SVertexColor.h"

S_IMPLEMENT_CLASS(SVertexColor, SColorArgument);
