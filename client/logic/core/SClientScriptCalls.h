#pragma once

#include <cstdint>

// Requests scripts make of the Client script environment. Each works on
// the environment the client core installed and does nothing without one.
// Main thread only.

/// Asks the Client environment to print the Lua stack at its next function call.
void SScriptEnvDumpStack();
/// Runs the text as a Lua chunk in the Client environment, protected (an error goes to the
/// environment's printer); 1 when it loaded and ran, 0 otherwise, for a null text or without an
/// environment.
int32_t SSDo(const char* chunk);
