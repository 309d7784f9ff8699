#pragma once

#include <cstdint>

/// The sex of a player profession: 0 for profession 0, 1 for professions 1 and 2, 0 for any
/// other value.
int32_t SProfToSex(int32_t profession);
