#pragma once

#include <cstdint>

#include "client/logic/core/SLogicRand.h"
#include "engine/script/SBinaryPacker.h"

// The root functions of the client core whose script forms differ from the
// core's: fixed arguments, truth values as numbers, results the scripts do
// not see, and the bit operations, which the bindings compute on signed
// 32-bit values. Logic thread only.

/// The ordered exit of the core (SExit with kind 1).
void SExitScript();
/// The request back to the role list; its send result is not reported.
void SExit2RolelistScript();
/// The immediate exit of the core (ExitGame with flag 0).
void SExcExitScript();
/// The immediate return to the role list.
void SExc2RolelistScript();
/// The core's reaction to a lost connection.
void SForceDisconnectedScript();

/// The shared seed becomes `seed`.
void SSetCurSeedScript(uint32_t seed);
/// Seed `index` of the script-owned table becomes `seed` (its 32 bits as a signed seed).
void SSetRandomSeedScript(int32_t index, uint32_t seed);
/// SLogicRand on the seed `seed` refers to; on the shared seed for null.
int32_t SLogicRandBySeedScript(int32_t n, SlPSeed* seed);
/// Pauses (nonzero) or resumes (0) a pause class of the core's scheduler.
void STimeTaskEnablePauseScript(uint32_t paused, int32_t pauseClass);
/// Sets the global statistics switch (nonzero: on).
void SChgGlobalEFStatModScript(uint32_t on);

/// a AND b.
int32_t SBitAndScript(int32_t a, int32_t b);
/// a OR b.
int32_t SBitOrScript(int32_t a, int32_t b);
/// For n >= 1: a shifted left by n modulo 32; for n <= 0: a shifted right by -n modulo 32 with
/// the sign copied in.
int32_t SBitAshScript(int32_t a, int32_t n);
/// The complement of a.
int32_t SBitNotScript(int32_t a);

/// Sends `length` bytes at the address the holder holds (SSendMsgToServer); 1 when sent or
/// queued. 0 without a holder or an address, for a negative length, for bytes that do not lie
/// inside memory a script may use (engine/script/SScriptBlocks.h), and for a length whose
/// message (with the envelope of a reliable one) exceeds the largest packet: a script's length
/// is never trusted to copy or send past what a packet can carry.
uint32_t SSendMsgToServerScript(const SPBYTE* data, int32_t length, uint32_t reliable,
                                int32_t timeout, uint32_t busy);
