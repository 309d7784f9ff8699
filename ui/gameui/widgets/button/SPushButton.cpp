/*
 * Adds a timed flash to the push button: while flashing, updates gather elapsed time and invert
 * the selected state once the rate is passed. Stopping does not reset the gathered time.
 */
#include "ui/gameui/widgets/button/SPushButton.h"

namespace CEGUI
{
namespace
{
SPushButtonProperties::SFlashRate s_FlashRate;
} // namespace

PropertyInitializer SPushButton::d_propertyInitializer{&s_FlashRate};

const char* const SPushButton::WidgetTypeName = "CEGUI/SPushButton";

SPushButtonFactory SPushButtonFactory::Instance;

SPushButton::SPushButton(const String& type, const String& name) : PropertyChain(type, name)
{
    setHoverScale(0.9f);
}

size_t SPushButton::GetUsedBytes() const
{
    return PushButton::GetUsedBytes() + sizeof(m_FlashRate) + sizeof(m_FlashTimer) +
           sizeof(m_Flashing);
}

void SPushButton::updateSelf(float elapsed)
{
    PushButton::updateSelf(elapsed);
    if (m_Flashing == 0)
        return;
    m_FlashTimer += elapsed;
    if (m_FlashTimer > m_FlashRate)
    {
        // The surplus is dropped: at rate 0.5 with frames of 0.2, the third frame reaches 0.6,
        // inverts and restarts from 0.
        m_FlashTimer = 0.0f;
        // Flashing shows the state without announcing it: no selection event.
        d_selected = !d_selected;
        invalidateWithFlags(4);
    }
}
} // namespace CEGUI
