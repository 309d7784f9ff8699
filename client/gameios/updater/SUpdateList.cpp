/*
 * Resets an update list so that the same object can be filled again.
 */
#include "client/gameios/updater/SUpdateList.h"

void SUpdateList::Clear()
{
    CmdFirst.clear();
    CmdLast.clear();
    OuterPakFileNums = 0;
    InnerPakFileNums = 0;
    FileList.clear();
}
