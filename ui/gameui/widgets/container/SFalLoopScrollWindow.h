#pragma once

#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/base/colour.h"
#include "ui/third/cegui/window/WindowRenderer.h"

#include <memory>

namespace CEGUI
{
class JustifiedRenderedString;

/// Draws a loop scroll window: the look's "EnabledFrame", then the window's text (the strip)
/// justified over the strip's width so that each token takes one slot, at the strip's offset,
/// centred vertically in the look's "TextRenderArea" and clipped to it, in one fixed colour.
class SFalLoopScrollWindow : public WindowRenderer
{
public:
    static const char* const TypeName;
    /// The strip's colour.
    static constexpr argb_t TextColour = 0xFFF5D96Fu;

    explicit SFalLoopScrollWindow(const String& type);
    ~SFalLoopScrollWindow() override;

    void render() override;
    /// The pixel rectangle of the look's "TextRenderArea"; empty without a look or the area.
    Rect getTextRenderArea() const;

private:
    /// Made on the first draw over the window's rendered string, which it follows.
    std::unique_ptr<JustifiedRenderedString> m_Formatter;
};
} // namespace CEGUI
