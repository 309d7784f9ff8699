#pragma once

#include "ui/gameui/render/SCEGUIRenderer.h"
#include "ui/third/cegui/system/System.h"

namespace CEGUI
{
/// The UI system's renderer when it is the engine's, or null.
inline SCEGUIRenderer* SystemRenderer()
{
    System* system = System::getSingletonPtr();
    return system != nullptr ? dynamic_cast<SCEGUIRenderer*>(system->getRenderer()) : nullptr;
}

/// The engine's UI renderer behind the UI system's renderer, or null.
inline IUiRenderer* SystemUiRenderer()
{
    SCEGUIRenderer* renderer = SystemRenderer();
    return renderer != nullptr ? renderer->getUiRenderer() : nullptr;
}
} // namespace CEGUI
