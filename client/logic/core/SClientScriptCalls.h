#pragma once

// Requests scripts make of the Client script environment. Each works on
// the environment the client core installed and does nothing without one.
// Main thread only.

/// Asks the Client environment to print the Lua stack at its next function call.
void SScriptEnvDumpStack();
