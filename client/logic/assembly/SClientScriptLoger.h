#pragma once

#include "engine/script/IScriptPrinter.h"

/// The printer of the client's script environment: every non-empty text a
/// script prints becomes one line of the client log. Logic thread.
class SClientScriptLoger : public IScriptPrinter
{
public:
    /// Writes a non-empty text as one line of the client log; nothing without a log.
    void PrintMsg(const char* text) override;

    /// The one printer the core gives its environment.
    static SClientScriptLoger& Get();
};
