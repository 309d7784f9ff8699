#include "client/scriptapi/SConnectionBinding.h"

#include "client/logic/core/IClient.h"
#include "client/logic/core/IConnection.h"
#include "engine/script/SScriptBlocks.h"

namespace
{
// The transport reads the bytes; it never writes through the address.
SPBYTE Writable(const uint8_t* bytes)
{
    return const_cast<SPBYTE>(bytes);
}

// The payload a receive handed out is memory the script may read, until the
// connection's next receive: a parser reading the one before lets go of it.
SPBYTE HandOut(IConnection* self, const uint8_t* bytes, uint32_t length)
{
    SScriptBlocks::SetBuffer(self, bytes, bytes != nullptr ? length : 0);
    return Writable(bytes);
}

// Whether the script's `length` bytes at the held address may be read.
bool Readable(const SPBYTE* data, uint32_t length)
{
    return data != nullptr && SScriptBlocks::Contains(*data, length);
}
} // namespace

IConnection* IClientScriptAllocateClient(IClient* self, const char* address, uint32_t port,
                                         uint32_t deferred)
{
    // A port past 16 bits is refused, not cut to another port; any non-zero flag defers.
    constexpr uint32_t HIGHEST_PORT = 65535;
    return self->AllocateClient(address, port <= HIGHEST_PORT ? static_cast<int32_t>(port) : 0,
                                deferred != 0 ? 1 : 0);
}

int32_t IConnectionScriptSendPak(IConnection* self, const SPBYTE* data, uint32_t length)
{
    if (!Readable(data, length))
        return 0;
    return self->SendPak(*data, length);
}

SPBYTE IConnectionScriptRecvPak(IConnection* self, uint32_t& length)
{
    length = 0;
    const uint8_t* payload = self->RecvPak(&length);
    return HandOut(self, payload, length);
}

int32_t IConnectionScriptSend(IConnection* self, const SPBYTE* data, uint32_t length)
{
    if (!Readable(data, length))
        return 0;
    return self->Send(*data, length);
}

SPBYTE IConnectionScriptRecv(IConnection* self, uint32_t length)
{
    return HandOut(self, self->Recv(length), length);
}

void IConnectionScriptGetPeerInfo(IConnection* self, const char*& address, uint16_t& port)
{
    self->GetPeerInfo(&address, &port);
}

void IConnectionScriptGetLocalInfo(IConnection* self, const char*& address, uint16_t& port)
{
    self->GetLocalInfo(&address, &port);
}
