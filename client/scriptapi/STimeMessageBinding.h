#pragma once

#include <cstdint>

// The root functions of the clocks, texts, messages, sounds and host hooks
// whose script forms differ from the logic's functions. Logic thread only.

/// The low 32 bits of the microsecond count as a two's-complement signed number.
int32_t SGetMicroSecondesTimeScript();
/// SSysMessage with 0 as the fourth value.
void SSysMessageScript(const char* text, uint32_t a, uint32_t b);
/// SSysMessageId with 0 as the fourth value.
void SSysMessageIdScript(uint32_t id, uint32_t a, uint32_t b);
/// Masks a copy of `text` (the script's string is shared and never written) with the text
/// filter; returns the filter's flag and sets `masked` to the copy, valid until the next call.
int32_t SFilterTextScript(const char* text, int32_t fill, const char*& masked);
/// Nothing: the client keeps no memory report.
void SDumpMemScript(const char* text);
/// Integer key `key` of section 0 of "NpcCfg"; -1 for a missing key or table.
int32_t SNpcComVarScript(int32_t key);
/// The audio system's PlaySound(file, loop, spare2, tag, p7, volume, spare, p8) of the client's
/// audio system; nothing without one.
void SPlaySoundScript(const char* file, float volume, float spare, uint32_t loop, uint32_t spare2,
                      uint32_t tag, uint32_t p7, float p8);
/// The audio system's StopSound(file, untagged); nothing without one.
void SStopSoundScript(const char* file);
