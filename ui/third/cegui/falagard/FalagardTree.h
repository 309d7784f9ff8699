#pragma once

#include "ui/third/cegui/widgets/TreeWindowRenderer.h"

namespace CEGUI
{
class Tree;
class WidgetLookFeel;

/// "Falagard/Tree": the tree's state imagery ("Enabled"/"Disabled"), then the rows shown
/// through open branches inside the look's item area ("ItemRenderingArea" with "H", "V" or
/// "HV" and "Scroll" while scroll bars show), each item drawn in the tree's glyph type and
/// effective scale, and an item with children with the look's section "CloseTreeButton" while
/// open, "OpenTreeButton" while closed, in its button location. UI thread only.
class FalagardTree : public TreeWindowRenderer
{
public:
    static const char* const TypeName;

    explicit FalagardTree(const String& type);

    void render() override;
    /// The item area in the tree's pixels; empty without a look or a matching area.
    Rect getTreeRenderArea() const override;

private:
    Tree* tree() const;
};
} // namespace CEGUI
