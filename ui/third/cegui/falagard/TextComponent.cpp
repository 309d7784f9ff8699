#include "ui/third/cegui/falagard/TextComponent.h"

namespace CEGUI
{
// The three colours of three-colour text start opaque black.
TextComponent::TextComponent()
    : d_topColour(0xFF000000), d_centreColour(0xFF000000), d_bottomColour(0xFF000000)
{
}
} // namespace CEGUI
