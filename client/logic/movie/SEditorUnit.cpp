/*
 * Each kind of shape request ignores its arguments and ends in the same helper, which gives up the
 * unit's node and answers 0.
 */
#include "client/logic/movie/SEditorUnit.h"

int32_t SEditorUnit::ShowWithoutEditor()
{
    // Without this check, a show on a unit that holds no node would run the destroy for nothing.
    if (IsValid())
        Destory();
    return 0;
}

int32_t SEditorUnit::ShowCuboidEdUnit(uint32_t, uint32_t, uint32_t, int32_t, int32_t, int32_t,
                                      int32_t, int32_t)
{
    return ShowWithoutEditor();
}

int32_t SEditorUnit::ShowSphereEdUnit(uint32_t, int32_t, int32_t, int32_t, int32_t, int32_t)
{
    return ShowWithoutEditor();
}

int32_t SEditorUnit::ShowFanCylinderEdUnit(uint32_t, uint32_t, uint32_t, int32_t, int32_t, int32_t,
                                           int32_t, int32_t)
{
    return ShowWithoutEditor();
}

int32_t SEditorUnit::ShowFanrRangeFanRingEdUnit(uint32_t, uint32_t, uint32_t, uint32_t, int32_t,
                                                int32_t, int32_t, int32_t, int32_t)
{
    return ShowWithoutEditor();
}
