#pragma once

#include "ui/third/cegui/widgets/MenuBase.h"

namespace CEGUI
{
/// A horizontal menu bar ("CEGUI/Menubar"): items side by side from the item area's left,
/// each as big as it says, centred vertically, with the item spacing between them; positions
/// are not rounded to whole pixels. UI thread only.
class Menubar : public MenuBase
{
public:
    static const char* const WidgetTypeName;

    Menubar(const String& type, const String& name);

protected:
    void layoutItemWidgets() override;
    /// The items' widths and the spacings between them, by the tallest item.
    Size getContentSize() const override;
    bool testClassName_impl(const String& className) const override;
};
} // namespace CEGUI
