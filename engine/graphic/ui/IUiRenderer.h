#pragma once

/// The engine's UI renderer as the UI manager receives it from the graphics
/// facade. The host only hands it on; the renderer's operations join this
/// interface with the renderer itself.
class IUiRenderer
{
protected:
    ~IUiRenderer() = default;
};
