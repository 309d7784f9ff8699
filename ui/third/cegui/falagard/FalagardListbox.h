#pragma once

#include "ui/third/cegui/widgets/ListboxWindowRenderer.h"

namespace CEGUI
{
class Listbox;
class WidgetLookFeel;

/// "Falagard/Listbox": the list's state imagery ("Enabled"/"Disabled"), then its items top to
/// bottom inside the look's item area, scrolled by the scroll bars, each as wide as the area or
/// the widest item and clipped to the area, drawn in the list's glyph type and effective
/// scale. The item area is "ItemRenderingArea" or "ItemRenderArea", with "H", "V" or "HV" and
/// "Scroll" while scroll bars show. UI thread only.
class FalagardListbox : public ListboxWindowRenderer
{
public:
    static const char* const TypeName;

    explicit FalagardListbox(const String& type);

    void render() override;
    /// The item area in the list's pixels; empty without a look, a matching area or the
    /// scroll bars.
    Rect getListRenderArea() const override;

protected:
    /// Draws the list's state imagery.
    void cacheListboxBaseImagery();

private:
    Listbox* listbox() const;
    /// The first of the look's areas the scroll bars' visibility selects.
    static Rect itemArea(const WidgetLookFeel& look, const Window& window, bool vertVisible,
                         bool horzVisible);
};
} // namespace CEGUI
