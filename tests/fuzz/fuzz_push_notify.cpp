#include <cstdint>
#include <string>

#include "client/gameios/launcher/SPushService.h"
#include "tests/fuzz/TFuzzTarget.h"

// Notification texts from the push strategy script, converted from the game's
// character set: whatever the bytes, the body is valid UTF-8 that fits the
// notification's text buffer.
namespace fuzz_push_notify
{
// 1 when `text` is well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF) without zero bytes.
bool IsUtf8(const std::string& text)
{
    size_t i = 0;
    while (i < text.size())
    {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        uint32_t point = 0;
        if (lead == 0)
            return false;
        if (lead < 0x80)
            point = lead;
        else if (lead >= 0xC2 && lead <= 0xDF)
            extra = 1, point = lead & 0x1Fu;
        else if (lead >= 0xE0 && lead <= 0xEF)
            extra = 2, point = lead & 0x0Fu;
        else if (lead >= 0xF0 && lead <= 0xF4)
            extra = 3, point = lead & 0x07u;
        else
            return false;
        if (extra != 0 && i + extra >= text.size())
            return false;
        for (size_t k = 1; k <= extra; ++k)
        {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0u) != 0x80u)
                return false;
            point = (point << 6) | (next & 0x3Fu);
        }
        if ((extra == 2 && (point < 0x800 || (point >= 0xD800 && point <= 0xDFFF))) ||
            (extra == 3 && (point < 0x10000 || point > 0x10FFFF)))
            return false;
        i += extra + 1;
    }
    return true;
}
} // namespace fuzz_push_notify

TFUZZ_TARGET(push_notify)
{
    if (size > 1u << 16)
        return;
    // The script's text ends at its first zero byte, as a C string.
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const char* charset : {"gbk", "utf-8"})
    {
        const std::string body = SPushService::ConvertNotifyText(text.c_str(), charset);
        TFUZZ_CHECK(body.size() < SPushService::NOTIFY_TEXT_SIZE);
        TFUZZ_CHECK(fuzz_push_notify::IsUtf8(body));
    }
}
