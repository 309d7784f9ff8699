#pragma once

#include "ui/third/cegui/event/EventIds.h"

namespace CEGUI
{
/// The window event ids of the program's widgets, numbered on from the toolkit's first user
/// event id. Scripts subscribe them by number, so the order is fixed.
enum SUIEventId : int
{
    SUIE_StartEdit = EventUser,
    SUIE_EndEdit,
    SUIE_EndAutoProgress,
    SUIE_ClearGameObject,
    SUIE_CoolDownFinished,
    SUIE_EnableIME,
    SUIE_DisableIME,
    SUIE_EffectDead,
    SUIE_SelDate,
    SUIE_EditTreeItemFinished,
    SUIE_RollTextFinished,
    SUIE_DragToEnding,
    SUIE_DragToBeginning,
    SUIE_CaratXPositionChanged,
    SUIE_CaratYPositionChanged,
    SUIE_ContainerChildDown,
    SUIE_ContainerChildUp,
    SUIE_ContainerChildMove,
    SUIE_TurnToLast,
    SUIE_TurnToNext,
    SUIE_SelectContainerMoving,
    SUIE_DragMoveFinished
};
static_assert(SUIE_ContainerChildDown == 190 && SUIE_DragMoveFinished == 196,
              "scripts know these ids by number");
} // namespace CEGUI
