/*
 * Passes the application's active state on to the graphics facade when one is set.
 */
#include "client/logic/assembly/SClientGraphicFlag.h"

#include "client/logic/core/SClientCoreValues.h"
#include "engine/graphic/facade/IGraphic.h"

void SSetClientApplicationState(int32_t state)
{
    if (IGraphic* graphic = SGetClientGraphic())
    {
        graphic->SetApplicationState(state);
    }
}
