#pragma once

namespace CEGUI
{
class Window;
class WidgetLookFeel;

/// The look of `window` for the operation `operation` of the renderer class `rendererClass`.
/// Without one it logs "<rendererClass>::<operation>: wlf is null. " while the UI system
/// exists, and answers null: the renderer then draws nothing. Never throws.
const WidgetLookFeel* FindRendererLook(const Window& window, const char* rendererClass,
                                       const char* operation);
} // namespace CEGUI
