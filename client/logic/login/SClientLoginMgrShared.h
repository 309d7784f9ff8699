#pragma once

// The login module's helpers that more than one of its sources use: result texts, bounded
// message texts and fields, and the scripts' methods. Logic thread only.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "client/logic/common/SStringRes.h"
#include "client/logic/core/SClientCallScript.h"

namespace SClientLoginMgrShared
{
// The text of a login result code ("" without the texts table).
inline const char* LoginCodeText(int32_t code)
{
    const SStringRes* texts = SGetStringRes();
    return texts != nullptr ? texts->LoginCode2Msg(code) : "";
}

// The NUL-terminated text of at most `width` bytes at `offset`, bounded by the message's end.
inline std::string TextAt(const uint8_t* message, uint32_t length, uint32_t offset, uint32_t width)
{
    if (offset >= length)
        return std::string();
    uint32_t end = length - offset < width ? length - offset : width;
    const char* text = reinterpret_cast<const char*>(message + offset);
    return std::string(text, strnlen(text, end));
}

// Copies the text into a field of `size` bytes, cut to size - 1 and terminated.
inline void CopyField(char* field, size_t size, const std::string& text)
{
    snprintf(field, size, "%s", text.c_str());
}

inline std::string Lowered(const char* text, size_t maxChars)
{
    std::string result = text != nullptr ? std::string(text, strnlen(text, maxChars)) : "";
    for (char& c : result)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return result;
}

// Calls the method <table>:<name> with the arguments.
template <class... Args> void CallMethod(const char* table, const char* name, Args... args)
{
    SClientCallScriptUntimed(table, name, 1, args...);
}
} // namespace SClientLoginMgrShared
