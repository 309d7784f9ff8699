#pragma once

#include <cstdint>

// IPv4 TCP helpers of the transport. Sockets are descriptors; -1 is none.

/// Connects a new TCP socket to the dotted IPv4 address and port, blocking; the socket, or -1.
int32_t SSocketConnect(const char* address, uint16_t port);
/// Starts connecting a new non-blocking TCP socket to the dotted IPv4 address and port; the
/// socket, connected or still connecting (see SSocketConnectWait), or -1.
int32_t SSocketConnectStart(const char* address, uint16_t port);
/// Waits at most `waitMs` for the end of a connect begun by SSocketConnectStart: 1 connected,
/// 0 still connecting, -1 failed (the socket stays open in every case).
int32_t SSocketConnectWait(int32_t socket, uint32_t waitMs);
/// Adds the non-blocking flag; 1 on success, else 0.
int32_t SSocketSetNonBlocking(int32_t socket);
/// Turns Nagle's algorithm off; 1 on success, else 0.
int32_t SSocketSetNoDelay(int32_t socket);
/// One send without waiting; the bytes sent, or -1 (never raises SIGPIPE).
int32_t SSocketSend(int32_t socket, const void* bytes, uint32_t count);
/// One receive without waiting; the bytes received, 0 when the peer closed, or -1.
int32_t SSocketRecv(int32_t socket, void* buffer, uint32_t size);
/// The local address as dotted text (cut to `size` and terminated) and its port; 1, else 0.
int32_t SSocketGetLocalAddr(int32_t socket, char* text, uint32_t size, uint16_t& port);
/// The peer's address as dotted text (cut to `size` and terminated) and its port; 1, else 0.
int32_t SSocketGetPeerAddr(int32_t socket, char* text, uint32_t size, uint16_t& port);
/// Closes the socket; nothing for -1.
void SSocketClose(int32_t socket);
