#include "tests/client/logic/actor/bench/TBenchNet.h"

#include "client/logic/core/SClientCoreValues.h"

namespace
{
// The login state in which the game runs.
constexpr int32_t IN_GAME = 10;
constexpr uint8_t PING_ID = 1;
} // namespace

TBenchNet::TBenchNet()
{
    SSetClientModules(&m_modules);
    SSetCommunication(&m_comm);
    m_modules.GetLoginMgr().SetLoginState(IN_GAME);
    // The login counts the connections it opens; the communication counts them down.
    SAddConnectionCounter(1);
    m_comm.SetConnection(&m_connection);
}

TBenchNet::~TBenchNet()
{
    m_comm.Reset();
    SSetCommunication(nullptr);
    SSetClientModules(nullptr);
}

int32_t TBenchNet::Deliver(const std::string& message)
{
    // Dispatch writes the terminators of script-call texts in place; the copy ends where the
    // message does, so that a read past it is caught.
    std::vector<uint8_t> writable(message.begin(), message.end());
    return m_comm.Dispatch(writable.data(), static_cast<uint32_t>(writable.size()));
}

std::vector<TBenchRequest> TBenchNet::TakeSent()
{
    std::vector<TBenchRequest> sent;
    for (const std::string& packet : m_connection.Sent)
        sent.push_back(TDecodeRequest(packet, m_names));
    m_connection.Sent.clear();
    return sent;
}

std::vector<std::string> TBenchNet::TakeRequests()
{
    std::vector<std::string> texts;
    for (const TBenchRequest& request : TakeSent())
    {
        if (!request.bytes.empty() && static_cast<uint8_t>(request.bytes[0]) != PING_ID)
            texts.push_back(request.Text());
    }
    return texts;
}
