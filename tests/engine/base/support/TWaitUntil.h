#pragma once

#include <functional>

#include "engine/base/system/SSleep.h"

// Waiting for other threads in tests: for a condition, never for a fixed
// time that a loaded machine could outrun.

/// How long the tests wait for another thread before they give up, in
/// milliseconds: generous, since a failing wait ends the test anyway.
constexpr int TWAIT_MS = 20000;

/// Polls the condition every millisecond until it holds or about `waitMs`
/// passed; true once it holds.
inline bool TWaitUntil(const std::function<bool()>& condition, int waitMs = TWAIT_MS)
{
    for (int i = 0; i < waitMs; ++i)
    {
        if (condition())
            return true;
        SSleepOneMs();
    }
    return condition();
}
