/*
 * Maps a profession number to a sex code, with 0 as fallback.
 */
#include "client/logic/creature/SProfToSex.h"

int32_t SProfToSex(int32_t profession)
{
    return profession == 1 || profession == 2 ? 1 : 0;
}
