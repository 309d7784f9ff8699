#pragma once

#include "ui/third/cegui/window/WindowRenderer.h"

namespace CEGUI
{
class FrameWindow;

/// "Falagard/FrameWindow": the frame's state imagery, "Active", "Inactive" or "Disabled" with
/// "WithTitle"/"NoTitle" (the title bar shown or not) and "WithFrame"/"NoFrame", for instance
/// "ActiveWithTitleWithFrame"; nothing while rolled up. The client area is the look's "Client"
/// area with the same two parts, empty while rolled up. UI thread only.
class FalagardFrameWindow : public WindowRenderer
{
public:
    static const char* const TypeName;

    explicit FalagardFrameWindow(const String& type);

    void render() override;
    /// The client area in screen pixels; empty while rolled up, and without a look (logged).
    Rect getUnclippedInnerRect() const override;

private:
    FrameWindow* frame() const;
    /// "WithTitle"/"NoTitle" and "WithFrame"/"NoFrame" for the frame's state.
    String stateSuffix() const;
};
} // namespace CEGUI
