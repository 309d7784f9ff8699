#pragma once

#include <cstdint>

// The combat log: "vxc_combat.log" in the working directory, with ten
// channels 0 to 9 that start off. Scripts switch channels and trace lines
// into it while they work out a fight. Logic thread.

/// Opens the combat log again, emptied, in the working directory (at client start; the first
/// trace opens it when nothing did).
void SOpenCombatLog();
/// Switches channel 0 to 9 on (non-zero) or off; other channels are ignored.
void SEnableCombatLog(int32_t enable, int32_t channel = 0);
/// While channel 0 to 9 is on: one line "(channel)text" in the combat log after 19 blanks and
/// " -> ", and the text with a line end to the system debug log. Nothing for other channels.
void STraceCombatLog(const char* text, int32_t channel = 0);
