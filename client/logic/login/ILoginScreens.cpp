/*
 * Looks the screens up in the logic environment on each call.
 */
#include "client/logic/login/ILoginScreens.h"

#include "client/logic/core/SLogicEnv.h"

ILoginScreens* SGetLoginScreens()
{
    return SLogicEnv::Get().loginScreens;
}
