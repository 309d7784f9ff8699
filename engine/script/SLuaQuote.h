#pragma once

#include <cstddef>
#include <string>

/// `length` bytes of outside text as one Lua string literal in single quotes, for script texts
/// that the engine builds: the quote, the backslash and every control byte (below 32, and 127)
/// are written as escapes (control bytes as three-digit decimal escapes), so the literal reads
/// back byte for byte and the text can never end it early.
std::string SLuaQuote(const char* text, size_t length);
