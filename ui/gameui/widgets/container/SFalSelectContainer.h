#pragma once

#include "ui/gameui/widgets/window/SFalCommonWindow.h"
#include "ui/third/cegui/base/colour.h"

namespace CEGUI
{
/// Draws a select container: its common-window look, then the numbers of its visible slots round
/// the drum. Slots within one item angle of the middle grow towards the largest size and the
/// selected colour as they near it; the others are drawn at the smallest size in the normal
/// colour (numbers outside the enabled range dimmed), flattened by the cosine of their angle.
class SFalSelectContainer : public SFalCommonWindow
{
public:
    static const char* const TypeName;
    /// The colour of the numbers outside the enabled range.
    static constexpr argb_t DisabledColour = 0xFFBBAA89u;

    explicit SFalSelectContainer(const String& type);

    void render() override;
};
} // namespace CEGUI
