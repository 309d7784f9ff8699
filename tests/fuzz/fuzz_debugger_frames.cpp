#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/script/IScriptEnv.h"
#include "engine/script/SScriptDbgHooker.h"
#include "engine/script/SScriptDbgNetConnection.h"
#include "engine/script/SScriptRemoteDbgSvr.h"
#include "tests/fuzz/TFuzzTarget.h"

// What an attached front end of the remote script debugger sends: the input
// is the byte stream of its connection (frames of a 16-bit length and a
// payload: a zero byte, a command name and packed arguments), read by the
// debugger's own connection from a socket while a short script runs under
// the debugger's hook. The front end has closed after its last byte, so the
// script must run to its end whatever the frames asked (a stop included).
namespace fuzz_debugger_frames
{
// Runs with the hook; every line reads the front end's frames.
const char* const SCRIPT = "local a = 1\n"
                           "local t = {a, 'two', {3}}\n"
                           "local function f(x)\n"
                           "  local y = x * 2\n"
                           "  return y\n"
                           "end\n"
                           "for i = 1, 3 do a = a + f(i) end\n"
                           "return a\n";

// Commands may run script text: nothing in the environment may reach
// files, processes or other chunks.
const char* const SANDBOX = "os = nil io = nil package = nil require = nil dofile = nil "
                            "loadfile = nil module = nil";

SScriptRemoteDbgSvr* Server()
{
    static struct Holder
    {
        SScriptRemoteDbgSvr* server = SScriptRemoteDbgSvr::Create();
        ~Holder() { server->Release(); }
    } holder;
    return holder.server;
}

// The reading end of a socket pair whose other end sent the bytes and
// closed; -1 when they do not fit the socket's buffer at once.
int32_t SocketWithBytes(const uint8_t* data, size_t size)
{
    int sockets[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, sockets) != 0)
        return -1;
    int buffer = 1 << 20;
    setsockopt(sockets[0], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    fcntl(sockets[0], F_SETFL, O_NONBLOCK);
    size_t sent = 0;
    while (sent < size)
    {
        ssize_t got = send(sockets[0], data + sent, size - sent, MSG_NOSIGNAL);
        if (got <= 0)
            break;
        sent += static_cast<size_t>(got);
    }
    close(sockets[0]);
    if (sent < size)
    {
        close(sockets[1]);
        return -1;
    }
    return sockets[1];
}
} // namespace fuzz_debugger_frames

TFUZZ_TARGET(debugger_frames)
{
    if (size > 1u << 16)
        return;
    const int32_t socket = fuzz_debugger_frames::SocketWithBytes(data, size);
    TFUZZ_CHECK(socket >= 0);
    if (socket < 0)
        return;
    IScriptEnv* env = SCreateScriptEnv("Client");
    TFUZZ_CHECK(env != nullptr);
    if (env == nullptr)
    {
        close(socket);
        return;
    }
    TFUZZ_CHECK(env->DoString(fuzz_debugger_frames::SANDBOX) == 1);
    {
        SScriptDbgHooker hooker(env, 1, fuzz_debugger_frames::Server());
        SScriptDbgNetConnection* connection = new SScriptDbgNetConnection(socket);
        connection->Configure();
        hooker.SetConnection(connection);
        env->DoString(fuzz_debugger_frames::SCRIPT);
    }
    env->Release();
}
