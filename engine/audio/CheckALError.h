#pragma once

#include <cstdint>

/// Reads OpenAL's error state; 0 when there was none, else 1 after logging the error's name and
/// `where` ("AL_INVALID_VALUE in Init ( creating sources)"). Render thread.
int32_t CheckALError(const char* where);
