#pragma once

#include <cstdint>

/// A role's skill series as scripts hand it on: a 32-bit value they receive from one binding and
/// give to another (the player level tables and the common cool-down are keyed by it), never a
/// plain number in a script's hands.
using SRoleSkillSeries = int32_t;
