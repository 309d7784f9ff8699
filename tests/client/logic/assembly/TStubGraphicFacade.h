#pragma once

class IGraphic;

// A graphics facade that answers every operation with nothing, for tests whose sources also
// see the logic's own scene records (which the facade's header declares its own way). The
// facade lives for the whole process.
IGraphic* TStubGraphicFacade();
