#pragma once

#include "engine/script/SScriptContainer.h"

/// The base of the containers of binary blocks (the binary vector).
class SBinaryContainer : public SScriptContainer
{
protected:
    explicit SBinaryContainer(SScriptContainerType type) : SScriptContainer(type) {}
};
