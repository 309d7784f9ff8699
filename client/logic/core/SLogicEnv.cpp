#include "client/logic/core/SLogicEnv.h"

SLogicEnv& SLogicEnv::Get()
{
    static SLogicEnv env;
    return env;
}
