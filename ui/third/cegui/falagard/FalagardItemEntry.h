#pragma once

#include "ui/third/cegui/widgets/ItemEntryWindowRenderer.h"

namespace CEGUI
{
/// "Falagard/ItemEntry": the entry's state imagery, "SelectedEnabled"/"SelectedDisabled" when
/// it is selectable and selected, else "Enabled"/"Disabled"; its size is the look's area
/// "ContentSize". UI thread only.
class FalagardItemEntry : public ItemEntryWindowRenderer
{
public:
    static const char* const TypeName;

    explicit FalagardItemEntry(const String& type);

    void render() override;
    /// The size of the look's "ContentSize"; logs and answers a zero size without a look.
    Size getItemPixelSize() const override;
};
} // namespace CEGUI
