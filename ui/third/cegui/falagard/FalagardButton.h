#pragma once

#include "ui/third/cegui/window/WindowRenderer.h"

namespace CEGUI
{
class ButtonBase;

/// "Falagard/Button", the renderer of push buttons and the game's buttons: "Disabled"; when
/// pushed "Pushed" while hovering, else "PushedOff"; when selected "Pushed"; else "Normal". A
/// hovered button that is neither pushed nor selected draws "Normal": there is no hover state.
/// A state the look lacks draws "Normal". UI thread only.
class FalagardButton : public WindowRenderer
{
public:
    static const char* const TypeName;

    explicit FalagardButton(const String& type);

    /// The state at the window's effective scale. Without a look: logged, nothing drawn.
    void render() override;

protected:
    /// The state of `look` drawn for `button` (a name the look has, or "Normal").
    virtual String getStateToDraw(const WidgetLookFeel& look, const ButtonBase& button) const;
};
} // namespace CEGUI
