#pragma once

#include "ui/third/cegui/falagard/FalagardEditbox.h"

namespace CEGUI
{
/// "Falagard/LayoutEditBox": draws only edit boxes in layout mode, as the look's state imagery
/// ("Disabled", "ReadOnly" or "Enabled") with the box's rich text over it. A box without a layout
/// is not drawn by this renderer.
class SFalEditBox : public FalagardEditbox
{
public:
    static const char* const TypeName;

    explicit SFalEditBox(const String& type);

    void render() override;
};
} // namespace CEGUI
