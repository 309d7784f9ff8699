#include "ui/gameui/STiXmlDocument.h"

#include <string>

bool STiXmlDocument::LoadFromBuffer(const char* buffer, uint32_t length, TiXmlEncoding encoding)
{
    std::string text;
    if (buffer != nullptr)
    {
        text.reserve(length);
        // The walk also ends at `length`: a buffer without a zero byte there is never read past
        // its end.
        for (uint32_t i = 0; i < length && buffer[i] != '\0'; ++i)
        {
            if (buffer[i] != '\r')
            {
                text += buffer[i];
                continue;
            }
            text += '\n';
            if (i + 1 < length && buffer[i + 1] == '\n')
                ++i;
        }
    }
    Parse(text.c_str(), nullptr, encoding);
    return !Error();
}
