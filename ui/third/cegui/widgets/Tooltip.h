#pragma once

#include "ui/third/cegui/base/Size.h"
#include "ui/third/cegui/property/PropertyChain.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
/// The tip shown for a target window ("CEGUI/Tooltip"). It runs a state machine on its updates:
/// inactive until the target with a tooltip text has been hovered for the hover time, then it
/// fades in over the fade time, stays active for the display time (forever when 0) and fades
/// out; a target that goes away or loses its text ends it at once. It takes the target's
/// tooltip text, sizes itself to it and sits beside the cursor. It is not clipped or destroyed
/// by its parent and stays on top. Nothing of the mouse handling moves it: its owner sets the
/// target. UI thread only.
class Tooltip : public PropertyChain<Tooltip, Window>
{
public:
    enum TipState
    {
        Inactive = 0,
        Active = 1,
        FadeIn = 2,
        FadeOut = 3
    };

    static const char* const WidgetTypeName;
    /// The class table: "HoverTime", "DisplayTime", "FadeTime".
    static PropertyInitializer d_propertyInitializer;

    Tooltip(const String& type, const String& name);

    /// Null forgets the target. Any other window but the tip itself becomes the target: a new
    /// target moves the tip onto the GUI sheet; the tip takes the target's tooltip text, sizes
    /// and places itself. Then the clock restarts unless fading, and `onTargetWindowChanged`.
    void setTargetWindow(Window* window);
    Window* getTargetWindow() const { return d_target; }
    /// Zeroes the clock while inactive or active.
    void resetTimer();

    float getHoverTime() const { return d_hoverTime; }
    float getDisplayTime() const { return d_displayTime; }
    float getFadeTime() const { return d_fadeTime; }
    /// A change fires EventHoverTimeChanged, EventDisplayTimeChanged, EventFadeTimeChanged.
    void setHoverTime(float seconds);
    void setDisplayTime(float seconds);
    void setFadeTime(float seconds);

    TipState getState() const { return d_state; }
    float getElapsedTime() const { return d_elapsed; }

    /// Top-left at the cursor plus the cursor image (24 x 24: the cursor has no image); on the
    /// cursor's other side, 5 pixels off, where it would leave the display; never negative.
    void positionSelf();
    /// The tip's size becomes its text size.
    void sizeSelf();
    /// The renderer's text size, else the rendered text's widest line by its summed heights.
    Size getTextSize() const;

    /// Runs the state machine even while hidden: the hover wait happens before it shows.
    void update(float elapsed) override;

protected:
    /// The rendered text's widest line by the sum of the line heights.
    virtual Size getTextSize_impl() const;
    /// Runs at the end of `setTargetWindow`; nothing here.
    virtual void onTargetWindowChanged() {}
    virtual void onHoverTimeChanged(WindowEventArgs& e);
    virtual void onDisplayTimeChanged(WindowEventArgs& e);
    virtual void onFadeTimeChanged(WindowEventArgs& e);
    virtual void onTooltipActive(WindowEventArgs& e);
    virtual void onTooltipInactive(WindowEventArgs& e);

    bool testClassName_impl(const String& className) const override;
    void updateSelf(float elapsed) override;
    /// Sizes and places the tip for its new text.
    void onTextChanged(WindowEventArgs& e) override;

    /// Places the tip, state FadeIn with the clock at 0, shows it and fires EventTooltipActive.
    void switchToFadeInState();
    /// Alpha 0, state Inactive, off its parent, EventTooltipInactive, target forgotten, hidden.
    void switchToInactiveState();
    void switchToActiveState();
    void switchToFadeOutState();

    /// True while the target is there and has a tooltip text.
    bool targetShowsTip() const;

    TipState d_state = Inactive;
    float d_elapsed = 0.0f;
    /// Non-owning: the target is any window of the tree; its owner clears it before it goes.
    Window* d_target = nullptr;
    float d_hoverTime = 0.0f;
    float d_displayTime = 60.0f;
    float d_fadeTime = 0.33f;

private:
    void doInactiveState(float elapsed);
    void doActiveState(float elapsed);
    void doFadeInState(float elapsed);
    void doFadeOutState(float elapsed);
};
} // namespace CEGUI
