#pragma once

#include "ui/third/cegui/widgets/ItemEntryWindowRenderer.h"

namespace CEGUI
{
/// "Falagard/MenuItem": a menu item draws nothing of its look and measures as a zero size, so
/// menus lay their items out at no size unless a derived renderer says otherwise. UI thread
/// only.
class FalagardMenuItem : public ItemEntryWindowRenderer
{
public:
    static const char* const TypeName;

    explicit FalagardMenuItem(const String& type);

    /// Draws nothing.
    void render() override {}
    /// A zero size.
    Size getItemPixelSize() const override { return Size(0.0f, 0.0f); }
};
} // namespace CEGUI
