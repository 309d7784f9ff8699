#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "client/logic/core/IConnection.h"

// A connection without a socket: packets to receive are queued by the test,
// sent packets are kept. Logic thread only.
class TMemConnection : public IConnection
{
public:
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 0; }
    uint32_t GetRefCount() override { return 1; }

    int32_t SendPak(const void* data, uint32_t length) override
    {
        if (length + 4 > 24576)
            return 0;
        Sent.emplace_back(static_cast<const char*>(data), length);
        return 1;
    }
    const uint8_t* RecvPak(uint32_t* length) override
    {
        *length = 0;
        if (Incoming.empty())
            return nullptr;
        // Valid until the next call, as the transport's ring promises; a block of exactly the
        // packet's size, so that a read past it is caught.
        const std::string& packet = Incoming.front();
        m_current.reset(new uint8_t[packet.empty() ? 1 : packet.size()]);
        std::copy(packet.begin(), packet.end(), m_current.get());
        *length = uint32_t(packet.size());
        Incoming.pop_front();
        return m_current.get();
    }
    int32_t Send(const void*, uint32_t) override { return 0; }
    const uint8_t* Recv(uint32_t) override { return nullptr; }
    void Shutdown() override { ++ShutdownCalls; }
    int32_t IsConnected() override { return Connected; }
    void GetPeerInfo(const char** address, uint16_t* port) override
    {
        if (address)
            *address = PeerAddress.c_str();
        if (port)
            *port = PeerPort;
    }
    void GetLocalInfo(const char**, uint16_t*) override {}

    std::deque<std::string> Incoming;
    std::vector<std::string> Sent;
    int32_t Connected = 1;
    int32_t ShutdownCalls = 0;
    std::string PeerAddress = "127.0.0.1";
    uint16_t PeerPort = 0;

private:
    std::unique_ptr<uint8_t[]> m_current;
};
