/*
 * Sets every field back to its in-class default, so a reused record matches a new one.
 */
#include "engine/scene/skeletal/SDynamicAttachInfo.h"

void SDynamicAttachInfo::Init()
{
    visible = 1;
    forceHidden = 0;
    stateWord = 0;
    laterWord = 0;
    laterIndex = -1;
    textA.clear();
    textB.clear();
    textC.clear();
    groupName.clear();
    groupCrc = 0;
}
