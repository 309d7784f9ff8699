/*
 * Resets by assigning a default-built object, which covers later fields too.
 */
#include "client/gameios/updater/SUpdateAppInfo.h"

void SUpdateAppInfo::Clear()
{
    *this = SUpdateAppInfo();
}
