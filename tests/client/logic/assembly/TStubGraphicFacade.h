#pragma once

class IGraphic;

// A graphics facade that answers every operation with nothing, for tests that need one without
// the facade's header. The facade lives for the whole process.
IGraphic* TStubGraphicFacade();
