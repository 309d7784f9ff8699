#pragma once

#include "ui/third/cegui/window/WindowRenderer.h"

namespace CEGUI
{
/// "Falagard/GameTooltipPage": draws a tooltip page's look state "Main", then the page's rich
/// text at the top-left of the look's "ClientArea". A "Main" that fails still lets the text be
/// drawn; a look without "ClientArea" leaves the text out.
class SFalTooltipPage : public WindowRenderer
{
public:
    static const char* const TypeName;

    explicit SFalTooltipPage(const String& type);

    void render() override;
};
} // namespace CEGUI
