#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "client/logic/assembly/SClientModules.h"
#include "client/logic/core/SCommunication.h"
#include "tests/client/logic/actor/bench/TBenchRequests.h"
#include "tests/client/logic/core/TMemConnection.h"

// The core's side of the server connection for a bench test: the module
// container (its modules constructed, not initialised; login state 10, in
// game, so queued requests go out at once), the communication, and a
// connection without a socket that keeps every packet the client sends.
// Server messages are handed to the communication's dispatch; sent packets
// are taken raw or decoded. Installed for the object's life. Logic thread only.
class TBenchNet
{
public:
    TBenchNet();
    ~TBenchNet();
    TBenchNet(const TBenchNet&) = delete;
    TBenchNet& operator=(const TBenchNet&) = delete;

    SClientModules& Modules() { return m_modules; }
    SCommunication& Comm() { return m_comm; }
    TMemConnection& Connection() { return m_connection; }

    // Routes a server message (its id first) as the communication routes a received packet;
    // 1 when accepted.
    int32_t Deliver(const std::string& message);
    // Names the requests are decoded with.
    void KnowRequests(std::initializer_list<const char*> names) { m_names.Add(names); }
    // Every packet sent since the last take, decoded, then forgets them.
    std::vector<TBenchRequest> TakeSent();
    // The texts of the packets sent since the last take but pings (id 1), then forgets them.
    std::vector<std::string> TakeRequests();

private:
    SClientModules m_modules;
    SCommunication m_comm;
    TMemConnection m_connection;
    TBenchRequestNames m_names;
};
