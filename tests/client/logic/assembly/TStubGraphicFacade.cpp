/*
 * Creates one stub graphic on the first call and returns it ever after.
 */
#include "tests/client/logic/assembly/TStubGraphicFacade.h"

#include "tests/client/gameios/host/TStubGraphic.h"

IGraphic* TStubGraphicFacade()
{
    static TStubGraphic* facade = new TStubGraphic();
    return facade;
}
