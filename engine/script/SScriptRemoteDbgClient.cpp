/*
 * Forwards text over a borrowed connection, silently dropping it until both the connected state
 * and a connection have been set.
 */
#include "engine/script/SScriptRemoteDbgClient.h"

#include <cstring>

#include "engine/script/IScriptDbgNetConnection.h"

SScriptRemoteDbgClient::SScriptRemoteDbgClient() : m_state(0), m_connection(nullptr)
{
}

SScriptRemoteDbgClient::~SScriptRemoteDbgClient() = default;

void SScriptRemoteDbgClient::PrintMsg(const char* text)
{
    // State and connection have separate setters, so either can be ready without the other.
    if (text == nullptr || m_state != STATE_CONNECTED || m_connection == nullptr)
    {
        return;
    }
    // Send refuses an empty or oversized text.
    m_connection->Send(text, static_cast<uint32_t>(strlen(text)));
}
