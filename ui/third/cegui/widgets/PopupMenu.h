#pragma once

#include "ui/third/cegui/widgets/MenuBase.h"

namespace CEGUI
{
/// A vertical popup menu ("CEGUI/PopupMenu"), hidden until opened: items top to bottom, each as
/// wide as the item area and as high as it says, with the item spacing (2) between them; it
/// sizes itself to its items and is not clipped by its parent. Opening shows it and closing
/// hides it, each with an optional alpha fade ("FadeInTime", "FadeOutTime"); a popup of a menu
/// item lets the item open and close it. Touches and button presses on it stop here. UI thread
/// only.
class PopupMenu : public PropertyChain<PopupMenu, MenuBase>
{
public:
    static const char* const WidgetTypeName;
    /// The class table: "FadeInTime", "FadeOutTime".
    static PropertyInitializer d_propertyInitializer;

    PopupMenu(const String& type, const String& name);

    float getFadeInTime() const { return d_fadeInTime; }
    float getFadeOutTime() const { return d_fadeOutTime; }
    bool isPopupMenuOpen() const { return d_isOpen; }
    void setFadeInTime(float seconds) { d_fadeInTime = seconds; }
    void setFadeOutTime(float seconds) { d_fadeOutTime = seconds; }

    /// Shows the menu (fading in when a fade-in time is set); `notify` lets a parent menu item
    /// open it instead.
    void openPopupMenu(bool notify = true);
    /// Hides the menu (fading out when a fade-out time is set); `notify` lets a parent menu
    /// item close it instead.
    void closePopupMenu(bool notify = true);

protected:
    void updateSelf(float elapsed) override;
    void layoutItemWidgets() override;
    /// The widest item by the items' heights and the spacings between them.
    Size getContentSize() const override;

    void onAlphaChanged(WindowEventArgs& e) override;
    void onShown(WindowEventArgs& e) override;
    void onHidden(WindowEventArgs& e) override;
    void onMouseButtonDown(MouseEventArgs& e) override;
    void onMouseButtonUp(MouseEventArgs& e) override;
    void onTouchDown(TouchEventArgs& e) override;
    void onTouchUp(TouchEventArgs& e) override;
    bool testClassName_impl(const String& className) const override;

private:
    /// The alpha set from outside, which fades return to.
    float d_origAlpha;
    float d_fadeElapsed = 0.0f;
    float d_fadeOutTime = 0.0f;
    float d_fadeInTime = 0.0f;
    bool d_fading = false;
    bool d_fadingOut = false;
    bool d_isOpen = false;
};
} // namespace CEGUI
