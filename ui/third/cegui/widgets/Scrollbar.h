#pragma once

#include "ui/third/cegui/property/PropertyChain.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
class Thumb;

/// A scroll bar reduced to its thumb ("CEGUI/Scrollbar"): it holds a document size, a page
/// size and the scroll position within 0..max(0, document - page). It has no step buttons and
/// does not react to clicks beside the thumb or to the wheel. With the shade flag on, its own
/// alpha rises by 0.1 on each position change and sinks by 0.1 on each set to the current
/// position, so owners that set the position repeatedly make it fade when still. UI thread
/// only.
class Scrollbar : public PropertyChain<Scrollbar, Window>
{
public:
    static const char* const WidgetTypeName;
    /// The suffix of the thumb child's name.
    static const char* const ThumbNameSuffix;
    /// The class table: "DocumentSize", "PageSize", "ScrollbarStepSize", "OverlapSize",
    /// "ScrollPosition", "ScrollShadeAlpha".
    static PropertyInitializer d_propertyInitializer;

    Scrollbar(const String& type, const String& name);

    /// Finds the thumb and follows its moves and drags, then lays out the children.
    void initialiseComponents() override;

    float getDocumentSize() const { return d_documentSize; }
    float getPageSize() const { return d_pageSize; }
    float getStepSize() const { return d_stepSize; }
    float getOverlapSize() const { return d_overlapSize; }
    float getScrollPosition() const { return d_position; }
    bool isShadeAlphaEnabled() const { return d_shadeAlpha; }

    /// A change is stored, moves the thumb and fires EventScrollConfigChanged.
    void setDocumentSize(float size);
    void setPageSize(float size);
    /// A change is stored and fires EventScrollConfigChanged.
    void setStepSize(float size);
    void setOverlapSize(float size);
    /// Clamps into 0..max(0, document - page), moves the thumb, shades the alpha and fires
    /// EventScrollPositionChanged when the position moved.
    void setScrollPosition(float position);
    void setShadeAlphaEnabled(bool setting) { d_shadeAlpha = setting; }

    /// The thumb child; null when the look made none.
    Thumb* getThumb() const;

protected:
    virtual void onScrollPositionChanged(WindowEventArgs& e);
    virtual void onThumbTrackStarted(WindowEventArgs& e);
    virtual void onThumbTrackEnded(WindowEventArgs& e);
    virtual void onScrollConfigChanged(WindowEventArgs& e);

    bool testClassName_impl(const String& className) const override;

private:
    /// Asks the renderer to place the thumb.
    void updateThumb();
    /// Asks the renderer for the thumb's position; 0 without one.
    float getValueFromThumb() const;
    /// The shade step: ±0.1 on the alpha, kept within 0..1, without EventAlphaChanged.
    void shadeAlpha(float delta);

    bool handleThumbMoved(const EventArgs& e);
    bool handleThumbTrackStarted(const EventArgs& e);
    bool handleThumbTrackEnded(const EventArgs& e);

    float d_documentSize = 1.0f;
    float d_pageSize = 0.0f;
    float d_stepSize = 1.0f;
    float d_overlapSize = 0.0f;
    float d_position = 0.0f;
    bool d_shadeAlpha = false;
};
} // namespace CEGUI
