#pragma once

#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/text/RenderedStringComponent.h"

namespace CEGUI
{
class Window;

/// A window placed inside a rendered string: drawing does not draw it but moves it to its place
/// in the line. It cannot be split. UI thread only.
class RenderedStringWidgetComponent : public RenderedStringComponent
{
public:
    RenderedStringWidgetComponent() = default;
    /// The window registered under `windowName` now (none: an empty component).
    explicit RenderedStringWidgetComponent(const String& windowName);

    /// The window found when the component was made, while the window manager still holds it
    /// under the same name; null once it is gone.
    Window* getWindow() const;

    /// Positions the window (stretched acts as centred); an unknown vertical formatting is
    /// logged and places nothing.
    void draw(GeometryBuffer& buffer, const Vector2& position, const ColourRect* modColours,
              const Rect* clip, float verticalSpace, float spaceExtra, uint decorations,
              float drawScale) const override;
    /// As `draw`.
    void drawPolychrome(GeometryBuffer& buffer, const Vector2& position, const colour& top,
                        const colour& centre, const colour& bottom, const Rect* clip,
                        float verticalSpace, float spaceExtra, uint decorations,
                        float drawScale) const override;
    /// Positions the window at the column's left edge, its padding applied.
    void drawVertical(GeometryBuffer& buffer, const Vector2& position, const ColourRect* modColours,
                      const Rect* clip, float columnWidth, float spaceExtra,
                      float drawScale) const override;
    /// The window's pixel size plus padding; 0 x 0 without a window.
    Size getPixelSize() const override;
    /// As `getPixelSize`.
    Size getVerticalPixelSize() const override { return getPixelSize(); }
    bool canSplit() const override { return false; }
    /// Logged: a window cannot be split; null.
    RenderedStringComponent* split(float splitPoint, bool firstInLine) override;
    /// Logged as `split`; null.
    RenderedStringComponent* splitVertical(float splitPoint, bool firstInLine) override;
    RenderedStringComponent* clone() const override;
    size_t getSpaceCount() const override { return 0; }
    size_t GetUsedBytes() const override { return sizeof(*this) + d_windowName.GetUsedBytes(); }

private:
    /// Moves the window so that its top-left corner lands at `at` within its parent's frame.
    static void placeWindow(Window& window, const Vector2& at);

    String d_windowName;
    /// Not owned: compared with the registry's entry before every use, since the window may be
    /// destroyed while the string that names it lives on.
    Window* d_window = nullptr;
};
} // namespace CEGUI
