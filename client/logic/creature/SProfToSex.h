#pragma once

#include <cstdint>

/// The sex of a player profession: 1 for professions 1 and 2 (archer, warlock), 0 for
/// profession 0 (knight) and for every other value.
int32_t SProfToSex(int32_t profession);
