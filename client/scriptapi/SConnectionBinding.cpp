#include "client/scriptapi/SConnectionBinding.h"

#include "client/logic/core/IClient.h"
#include "client/logic/core/IConnection.h"

namespace
{
// The transport reads the bytes; it never writes through the address.
SPBYTE Writable(const uint8_t* bytes)
{
    return const_cast<SPBYTE>(bytes);
}
} // namespace

IConnection* IClientScriptAllocateClient(IClient* self, const char* address, uint32_t port,
                                         uint32_t deferred)
{
    // Only the port's low 16 bits count, and any non-zero flag defers.
    return self->AllocateClient(address, static_cast<int32_t>(port & 0xFFFFu),
                                deferred != 0 ? 1 : 0);
}

int32_t IConnectionScriptSendPak(IConnection* self, const SPBYTE* data, uint32_t length)
{
    if (!data)
        return 0;
    return self->SendPak(*data, length);
}

SPBYTE IConnectionScriptRecvPak(IConnection* self, uint32_t& length)
{
    length = 0;
    return Writable(self->RecvPak(&length));
}

int32_t IConnectionScriptSend(IConnection* self, const SPBYTE* data, uint32_t length)
{
    if (!data)
        return 0;
    return self->Send(*data, length);
}

SPBYTE IConnectionScriptRecv(IConnection* self, uint32_t length)
{
    return Writable(self->Recv(length));
}

void IConnectionScriptGetPeerInfo(IConnection* self, const char*& address, uint16_t& port)
{
    self->GetPeerInfo(&address, &port);
}

void IConnectionScriptGetLocalInfo(IConnection* self, const char*& address, uint16_t& port)
{
    self->GetLocalInfo(&address, &port);
}
