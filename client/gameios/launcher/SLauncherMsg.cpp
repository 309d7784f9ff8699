/*
 * Fills a caller-owned launcher message in place, clearing it first so that the reserved field and
 * unused text bytes are zero.
 */
#include "client/gameios/launcher/SLauncherMsg.h"

#include <cstring>

void SLauncherMsg::Make(SLauncherMsg* msg, int32_t type, int32_t param1, int32_t param2,
                        const char* text, SLauncherReply* reply)
{
    std::memset(msg, 0, sizeof(SLauncherMsg));
    msg->type = type;
    msg->param1 = param1;
    msg->param2 = param2;
    if (text != nullptr)
        std::strncpy(msg->text, text, TEXT_SIZE);
    // strncpy writes no terminator when the text has 512 bytes or more.
    msg->text[TEXT_SIZE - 1] = '\0';
    msg->reply = reply;
}
