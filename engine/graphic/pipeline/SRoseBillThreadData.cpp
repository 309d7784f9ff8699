/*
 * Clears a frame's groups and their plant-pointer lists, leaving the borrowed plants alone.
 */
#include "engine/graphic/pipeline/SRoseBillThreadData.h"

void SRoseBillThreadData::ClearAll()
{
    groups.clear();
    ResetFrame();
}
