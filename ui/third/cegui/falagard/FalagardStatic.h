#pragma once

#include "ui/third/cegui/window/WindowRenderer.h"

namespace CEGUI
{
/// "Falagard/Static": a static window's frame and background, each drawn only when switched on
/// ("StaticFrameEnabled", "BackgroundEnabled"). Both start off although their properties
/// declare "True" as the default, so a layout writes them as "False". UI thread only.
class FalagardStatic : public WindowRenderer
{
public:
    static const char* const TypeName;

    explicit FalagardStatic(const String& type);

    /// The frame state when the frame is on, the background state of the frame setting when the
    /// background is on, then "Enabled" or "Disabled". Without a look: logged, nothing drawn.
    void render() override;

    bool isFrameEnabled() const { return d_frameEnabled; }
    /// Stores the setting; a change redraws the window.
    void setFrameEnabled(bool setting);
    bool isBackgroundEnabled() const { return d_backgroundEnabled; }
    /// Stores the setting; a change redraws the window.
    void setBackgroundEnabled(bool setting);

protected:
    /// Draws the frame, background and base states of `look` (the render after the look check).
    void renderStatic(const WidgetLookFeel& look) const;
    /// Redraws the attached window for a change of content.
    void invalidateWindow() const;

    bool d_frameEnabled = false;
    bool d_backgroundEnabled = false;
};
} // namespace CEGUI
