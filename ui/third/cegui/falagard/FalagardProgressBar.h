#pragma once

#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/window/WindowRenderer.h"

namespace CEGUI
{
class ColourRect;
class Image;
class ProgressBar;
class WidgetLookFeel;

/// "Falagard/ProgressBar": the bar's state imagery, the progress imagery over the filled part of
/// the look's "ProgressArea" with the bar's end caps at both ends of it, then the front imagery.
/// In stretch mode the progress imagery and the caps are laid out over the filled part; in cut
/// mode (`ShowProgressByCut`) they are laid out over the whole area and cut to the filled part.
/// UI thread only.
class FalagardProgressBar : public WindowRenderer
{
public:
    static const char* const TypeName;

    explicit FalagardProgressBar(const String& type);

    void render() override;

    bool isVertical() const { return d_vertical; }
    void setVertical(bool setting) { d_vertical = setting; }
    bool isReversed() const { return d_reversed; }
    void setReversed(bool setting) { d_reversed = setting; }
    bool isShowProgressByCut() const { return d_showProgressByCut; }
    void setShowProgressByCut(bool setting) { d_showProgressByCut = setting; }

private:
    /// The window as a progress bar; null while none is attached.
    ProgressBar* progressBar() const;
    /// The caps and the progress imagery laid out over the whole area, cut to the filled part.
    void renderByCut(const ProgressBar& bar, const WidgetLookFeel& look, const Rect& area,
                     float filled, const ColourRect& capColours) const;
    /// The caps and the progress imagery laid out over the filled part.
    void renderStretched(const ProgressBar& bar, const WidgetLookFeel& look, const Rect& area,
                         float filled, const ColourRect& capColours) const;
    /// Draws `image` into `dest` when it exists and `width` is above 0.
    void drawCap(const Image* image, float width, const Rect& dest, const Rect* clip,
                 const ColourRect& colours) const;
    const char* progressState() const;

    bool d_vertical = false;
    bool d_reversed = false;
    bool d_showProgressByCut = false;
};
} // namespace CEGUI
