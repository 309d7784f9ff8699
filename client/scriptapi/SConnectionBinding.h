#pragma once

#include <cstdint>

#include "engine/script/SBinaryPacker.h"

class IClient;
class IConnection;

// The script methods of the TCP client and its connections whose arguments
// differ from the transport's. Byte buffers are the addresses SPBYTE
// holders hold; a null holder, or bytes outside the memory a script may use
// (engine/script/SScriptBlocks.h), send nothing. A received payload is such
// memory until the connection's next receive.

/// IClient::AllocateClient with the port's and the flag's script widths (a port past 65535 is
/// refused).
IConnection* IClientScriptAllocateClient(IClient* self, const char* address, uint32_t port,
                                         uint32_t deferred);
/// IConnection::SendPak of `length` bytes at the held address; 0 without a holder.
int32_t IConnectionScriptSendPak(IConnection* self, const SPBYTE* data, uint32_t length);
/// IConnection::RecvPak: the payload's address (null when none is complete) and its length.
SPBYTE IConnectionScriptRecvPak(IConnection* self, uint32_t& length);
/// IConnection::Send of `length` raw bytes at the held address; 0 without a holder.
int32_t IConnectionScriptSend(IConnection* self, const SPBYTE* data, uint32_t length);
/// IConnection::Recv: the address of the next `length` raw bytes, null when fewer arrived.
SPBYTE IConnectionScriptRecv(IConnection* self, uint32_t length);
/// The peer's address text and port into the reference arguments.
void IConnectionScriptGetPeerInfo(IConnection* self, const char*& address, uint16_t& port);
/// The local address text and port into the reference arguments.
void IConnectionScriptGetLocalInfo(IConnection* self, const char*& address, uint16_t& port);
