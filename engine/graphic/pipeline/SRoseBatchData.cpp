/*
 * Clears a frame's groups, freeing each group's own run list.
 */
#include "engine/graphic/pipeline/SRoseBatchData.h"

static_assert(sizeof(SRoseBatchDataPtr) == 16, "a run is a pointer, its size and its density");

void SRoseBatchData::ClearAll()
{
    groups.clear();
    ResetFrame();
}
