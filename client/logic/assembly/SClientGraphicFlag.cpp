// The one place of the logic that calls the graphics facade itself: the
// facade's header declares scene records that the logic declares its own way,
// so it is compiled alone, with nothing of the logic but its values.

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
