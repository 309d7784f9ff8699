#pragma once

#include <cstdint>

class SGuid;

// Small functions of the logic core for scripts and native modules: system
// messages through the chat script, a string hash, GUID texts. Logic thread.

/// Calls the method SysMessage of the script table G_ChatMgr (the table as self) with the text
/// (null: ""), a and b as unsigned numbers and c as an integer, timed on the script counter;
/// nothing without the logic's script environment or without the method.
void SSysMessage(const char* text, uint32_t a, uint32_t b, int32_t c);
/// SSysMessage with the "StringRes" text of the id.
void SSysMessageId(int32_t id, uint32_t a, uint32_t b, int32_t c);
/// The CRC-32 of the text's bytes; 0 for a null text.
uint32_t SHashKey(const char* text);
/// Writes the GUID as 32 upper-case hexadecimal digits and a terminator into the 33-byte buffer
/// and returns the buffer; a null GUID writes ""; null for a null buffer.
char* SGuidToText(const SGuid* guid, char* buffer);
/// Does nothing: this client keeps no memory report.
void SDumpMem();
