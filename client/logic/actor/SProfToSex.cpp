/*
 * Maps professions 1 and 2 to 1, everything else to 0.
 */
#include "client/logic/actor/SProfToSex.h"

int32_t SProfToSex(int32_t profession)
{
    return profession == 1 || profession == 2 ? 1 : 0;
}
