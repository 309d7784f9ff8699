#pragma once

#include "ui/third/cegui/window/WindowRenderer.h"

namespace CEGUI
{
/// "Falagard/Lable": draws a label as its look's state "main", then, in layout mode, its rich
/// text over it. A look without "main" (or one that fails to draw) leaves only the text.
class SFalLable : public WindowRenderer
{
public:
    static const char* const TypeName;

    explicit SFalLable(const String& type);

    void render() override;
};
} // namespace CEGUI
