#pragma once

#include <cstdint>

/// Tells the logic's graphics facade (SGetClientGraphic) that the application is active (1) or
/// not (0); nothing without a facade.
void SSetClientApplicationState(int32_t state);
