#include "ui/third/cegui/text/RenderedStringComponent.h"

namespace CEGUI
{
bool RenderedStringComponent::alignedOffset(float verticalSpace, float ownHeight,
                                            float& offset) const
{
    switch (d_verticalFormatting)
    {
    case VF_TOP_ALIGNED:
        offset = 0.0f;
        return true;
    case VF_CENTRE_ALIGNED:
        offset = (verticalSpace - ownHeight) / 2.0f;
        return true;
    case VF_BOTTOM_ALIGNED:
        offset = verticalSpace - ownHeight;
        return true;
    default:
        return false;
    }
}
} // namespace CEGUI
