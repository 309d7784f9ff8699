#pragma once

#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/base/UDim.h"
#include "ui/third/cegui/base/Vector.h"

namespace CEGUI
{
class Window;

/// Conversions between a window's pixel coordinates and the screen's, from the window's area
/// and alignment (never from its transforms). A null window, point or value is logged as
/// "error param at calling CoordConverter::<name>. " and answered with 0 or zeros (scripts can
/// pass nil). UI thread only.
class CoordConverter
{
public:
    /// The window's base x + x (a UDim against the window's pixel width).
    static float windowToScreenX(const Window* window, const UDim* x);
    static float windowToScreenX(const Window* window, float x);
    static float windowToScreenY(const Window* window, const UDim* y);
    static float windowToScreenY(const Window* window, float y);
    static Vector2 windowToScreen(const Window* window, const UVector2* vec);
    static Vector2 windowToScreen(const Window* window, const Vector2* vec);
    static Rect windowToScreen(const Window* window, const URect* rect);
    static Rect windowToScreen(const Window* window, const Rect* rect);

    /// x (a UDim against the display width) − the window's base x.
    static float screenToWindowX(const Window* window, const UDim* x);
    static float screenToWindowX(const Window* window, float x);
    static float screenToWindowY(const Window* window, const UDim* y);
    static float screenToWindowY(const Window* window, float y);
    static Vector2 screenToWindow(const Window* window, const UVector2* vec);
    static Vector2 screenToWindow(const Window* window, const Vector2* vec);
    static Rect screenToWindow(const Window* window, const URect* rect);
    static Rect screenToWindow(const Window* window, const Rect* rect);

    /// A pixel x relative to `from` re-expressed relative to `to`.
    static float windowToWindowX(const Window* from, const Window* to, float x);
    static float windowToWindowY(const Window* from, const Window* to, float y);
    static Vector2 windowToWindow(const Window* from, const Window* to, const Vector2* point);

    /// The window's top-left corner in screen pixels: its parent's content rectangle (the
    /// parent's inner rectangle for a client window, outer for a non-client one, the display
    /// without parent) moved by the area position and the alignment.
    static float getBaseXValue(const Window* window);
    static float getBaseYValue(const Window* window);
    static Vector2 getBaseValue(const Window* window);

    /// The point's screen offset from the window's origin in inches of System's DPI; the point
    /// itself when a DPI component is 0.
    static Vector2 windowToDeviceInch(const Window* window, const Vector2* point);
};
} // namespace CEGUI
