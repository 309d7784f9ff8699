#pragma once

#include "ui/gameui/widgets/frame/SWidgetFactory.h"
#include "ui/gameui/widgets/frame/SWidgetProperty.h"
#include "ui/third/cegui/widgets/PushButton.h"

namespace CEGUI
{
/// A push button that can flash: while flashing, its Selected state inverts each frame in which
/// more than the flash rate (seconds) has gathered since the last inversion, without the
/// selection event. A new button hovers at scale 0.9.
class SPushButton : public PropertyChain<SPushButton, PushButton>
{
public:
    static const char* const WidgetTypeName;

    SPushButton(const String& type, const String& name);

    float GetFlashRate() const { return m_FlashRate; }
    void SetFlashRate(float rate) { m_FlashRate = rate; }
    void StartFlash() { m_Flashing = 1; }
    /// Stops flashing; the Selected state keeps its value of this moment.
    void StopFlash() { m_Flashing = 0; }

    /// The push button's count plus the members this class adds.
    size_t GetUsedBytes() const override;

    static PropertyInitializer d_propertyInitializer;

protected:
    void updateSelf(float elapsed) override;

private:
    float m_FlashRate = 0.0f;
    float m_FlashTimer = 0.0f;
    int32_t m_Flashing = 0;
};

namespace SPushButtonProperties
{
class SFlashRate : public SAccessorProperty<SPushButton, float, &SPushButton::GetFlashRate,
                                            &SPushButton::SetFlashRate>
{
public:
    SFlashRate() : SAccessorProperty("FlashRate", "", "float", "0") {}
};
} // namespace SPushButtonProperties

class SPushButtonFactory : public SWidgetFactory<SPushButton, SAllocFailure::ReturnNull>
{
public:
    SPushButtonFactory() : SWidgetFactory(SPushButton::WidgetTypeName) {}

    /// The program's one factory of the type.
    static SPushButtonFactory Instance;
};
} // namespace CEGUI
