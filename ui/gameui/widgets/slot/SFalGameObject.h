#pragma once

#include "ui/gameui/render/SCoolDownEffect.h"
#include "ui/gameui/render/SElapseEffect.h"
#include "ui/third/cegui/window/WindowRenderer.h"

#include <cstdint>
#include <map>

namespace CEGUI
{
class SGameObject;
class WidgetLookFeel;

/// Draws a game object slot by its object type: one routine per type, picked from a table; a
/// type without a row draws nothing. The icon rectangle is the look's named area "ObjArea".
class SFalGameObject : public WindowRenderer
{
public:
    static const char* const TypeName;

    explicit SFalGameObject(const String& type);

    void render() override;

private:
    using Routine = void (SFalGameObject::*)(SGameObject& slot) const;

    /// The look's state imagery "Enabled" when the slot is enabled and shows an icon, else
    /// "Disabled".
    void RenderObject(SGameObject& slot) const;
    /// "Idle", then the object layer.
    void RenderIdle(SGameObject& slot) const;
    /// The object layer, the cool-down wipe, then the count over it when above 1.
    void RenderItem(SGameObject& slot) const;
    /// As an item, but the count shows from 0 on.
    void RenderMaterial(SGameObject& slot) const;
    /// The object layer, the count when above 1, then the cool-down wipe over it.
    void RenderSkill(SGameObject& slot) const;
    /// The icon over the icon rectangle and the elapse wipe over it.
    void RenderBuff(SGameObject& slot) const;
    /// The icon over the whole window and the elapse wipe over it; needs no look.
    void RenderMiniBuff(SGameObject& slot) const;
    /// The count on its background, anchored by the slot's count position and format.
    void RenderCount(SGameObject& slot) const;

    /// The item and material routines: counts from `minCount` on are drawn.
    void RenderCountedObject(SGameObject& slot, int32_t minCount) const;
    /// The cool-down wipe over the icon rectangle at `ratio`.
    void RenderCoolDown(SGameObject& slot, const WidgetLookFeel& look, float ratio) const;
    /// The "ObjImage" image untinted over `area`, then the elapse wipe over it.
    void RenderBuffIcon(SGameObject& slot, const Rect& area) const;

    std::map<int32_t, Routine> m_Routines;
    SCoolDownEffect m_CoolDown;
    SElapseEffect m_Elapse;
};
} // namespace CEGUI
