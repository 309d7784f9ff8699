#pragma once

#include <string>

/// `text` as a Lua string literal between single quotes that reads back as
/// exactly the same bytes: the quote and the backslash are escaped, and every
/// control byte and DEL is written as a three-digit decimal escape, so no
/// text can end the literal early or break its line.
std::string SLuaQuote(const std::string& text);
