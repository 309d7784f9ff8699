#include "client/gameios/launcher/SPushLoger.h"

#include <cstring>
#include <string>

#include "client/gameios/launcher/SPushService.h"

void SPushLoger::PrintMsg(const char* text)
{
    if (text == nullptr)
        return;
    // The environment hands print's arguments, the tabs between them and the closing line
    // break over as pieces of their own: a piece is a line without its line breaks, and a piece
    // of only separators is none.
    size_t length = strlen(text);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r'))
        --length;
    if (strspn(text, "\t") >= length)
        return;
    m_service->WriteLogLine(std::string(text, length).c_str());
}
