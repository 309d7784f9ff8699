/*
 * Plays a game server on a loopback TCP port for tests, with one background thread doing the
 * accepting and reading. The thread polls a wake pipe, the listener and the open peers, cuts the
 * incoming bytes into length-prefixed frames, stores them and may answer some by itself. Test
 * threads send, switch behaviour and wait for events through the public methods. One mutex guards
 * the peers, frames and switches, and a condition variable announces changes to them. The static
 * builders only compose payload bytes; Framed adds the length in front.
 */
#include "tools/TFakeGameServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "engine/base/codec/SMLZOCompressor.h"
#include "engine/base/io/SByteReader.h"
#include "engine/base/io/SByteWriter.h"

namespace
{
// Client payloads the server can answer by itself.
constexpr uint8_t CLIENT_PING = 1;
constexpr uint8_t CLIENT_ENVELOPE = 20;

// The 32-bit field at `at`, which the caller has checked lies within `bytes`.
uint32_t ReadU32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    SByteReader(bytes.data(), bytes.size()).ReadAt(at, &value);
    return value;
}
} // namespace

TFakeGameServer::~TFakeGameServer()
{
    // A thread that is still joinable when destroyed would end the program, so it is joined here.
    Stop();
}

// Returns 0 if already running or if a socket step fails. The switches are reset here, so they
// must be set after Start, not before.
int32_t TFakeGameServer::Start()
{
    if (m_thread.joinable())
    {
        return 0;
    }
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen == -1)
    {
        return 0;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname then reads back.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(m_listen, 8) != 0 ||
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        pipe2(m_wake, O_CLOEXEC) != 0)
    {
        // The pipe is made last in the chain, so on failure the listener is the only descriptor to
        // close.
        close(m_listen);
        m_listen = -1;
        return 0;
    }
    m_port = ntohs(address.sin_port);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopping = false;
        // Frames of the previous run stay readable after Stop and are dropped only here.
        m_peers.clear();
        m_frames.clear();
        m_autoAck = m_autoPingReply = m_silent = m_closeOnAccept = false;
    }
    m_thread = std::thread(&TFakeGameServer::ThreadProc, this);
    return 1;
}

// Does nothing when no thread is running, so it may be called again, as the destructor does after
// an explicit Stop.
void TFakeGameServer::Stop()
{
    if (!m_thread.joinable())
    {
        return;
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopping = true;
    }
    // The thread sleeps in poll without a timeout, so the flag alone would not wake it.
    char byte = 0;
    (void)!write(m_wake[1], &byte, 1);
    // Joined without holding the lock, because the thread may need the lock before it can finish.
    // Once it has ended, the descriptors can be closed here.
    m_thread.join();
    std::lock_guard<std::mutex> guard(m_lock);
    for (SPeer& peer : m_peers)
    {
        if (peer.Socket != -1)
        {
            close(peer.Socket);
        }
        peer.Socket = -1;
        peer.Open = false;
    }
    close(m_listen);
    close(m_wake[0]);
    close(m_wake[1]);
    m_listen = m_wake[0] = m_wake[1] = -1;
    m_port = 0;
    m_changed.notify_all();
}

void TFakeGameServer::ThreadProc()
{
    std::vector<pollfd> entries;
    std::vector<uint32_t> indices;
    for (;;)
    {
        // The poll list is rebuilt every round: entry 0 is the wake pipe, entry 1 the listener,
        // and entry e from 2 on belongs to peer indices[e - 2]. With peers 0 and 2 open, entry 3
        // stands for peer 2.
        entries.clear();
        indices.clear();
        entries.push_back(pollfd{m_wake[0], POLLIN, 0});
        entries.push_back(pollfd{m_listen, POLLIN, 0});
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_stopping)
            {
                return;
            }
            for (uint32_t i = 0; i < m_peers.size(); ++i)
            {
                if (m_peers[i].Socket != -1)
                {
                    entries.push_back(pollfd{m_peers[i].Socket, POLLIN, 0});
                    indices.push_back(i);
                }
            }
        }
        if (poll(entries.data(), entries.size(), -1) < 0)
        {
            // A poll interrupted by a signal simply starts the round again.
            continue;
        }
        if (entries[0].revents)
        {
            return;
        }
        if (entries[1].revents & POLLIN)
        {
            // A new peer is appended at the end, so the indices collected above still fit.
            Accept();
        }
        for (size_t e = 2; e < entries.size(); ++e)
        {
            // Hang-ups and errors are passed on as well, since Read finds out about them from
            // recv.
            if (entries[e].revents)
            {
                Read(indices[e - 2]);
            }
        }
    }
}

void TFakeGameServer::Accept()
{
    int socket = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (socket == -1)
    {
        return;
    }
    int on = 1;
    // Sends small frames at once instead of letting TCP gather them.
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    std::lock_guard<std::mutex> guard(m_lock);
    SPeer peer;
    peer.Socket = socket;
    // The connection is closed but still gets a slot, so it counts for WaitConnections and
    // satisfies WaitClosed.
    if (m_closeOnAccept)
    {
        close(socket);
        peer.Socket = -1;
        peer.Open = false;
    }
    m_peers.push_back(peer);
    m_changed.notify_all();
}

// Takes what has arrived for one peer and turns every complete frame into an SFrame. A result of 0
// is the end of the stream and closes the peer.
void TFakeGameServer::Read(uint32_t index)
{
    char buffer[65536];
    int socket;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        socket = m_peers[index].Socket;
    }
    // Only this thread closes peer sockets, so the descriptor stays valid.
    ssize_t got = recv(socket, buffer, sizeof(buffer), MSG_DONTWAIT);
    std::lock_guard<std::mutex> guard(m_lock);
    SPeer& peer = m_peers[index];
    if (got <= 0)
    {
        // Nothing was lost here, so the peer stays open and the next poll tries again.
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
        {
            return;
        }
        close(peer.Socket);
        peer.Socket = -1;
        peer.Open = false;
        m_changed.notify_all();
        return;
    }
    // TCP keeps no frame borders, so leftovers wait in Pending. With 13 bytes whose prefix says 6,
    // one frame takes 10 and the other 3 wait for more.
    peer.Pending.append(buffer, size_t(got));
    while (peer.Pending.size() >= 4)
    {
        uint32_t length = ReadU32(peer.Pending, 0);
        // Checked as soon as the prefix is there, without waiting for the body. A length of
        // exactly MAX_FRAME is still accepted.
        if (length > MAX_FRAME)
        {
            SFrame frame;
            frame.Connection = index;
            frame.Oversized = true;
            m_frames.push_back(frame);
            close(peer.Socket);
            peer.Socket = -1;
            peer.Open = false;
            peer.Pending.clear();
            break;
        }
        // The loop condition guarantees at least 4 bytes, so the subtraction cannot wrap.
        if (peer.Pending.size() - 4 < length)
        {
            break;
        }
        SFrame frame;
        frame.Connection = index;
        frame.Payload = peer.Pending.substr(4, length);
        peer.Pending.erase(0, 4 + size_t(length));
        m_frames.push_back(frame);
        AutoAnswer(index, frame.Payload);
    }
    m_changed.notify_all();
}

// Called from Read with the lock held, hence SendLocked. Silence wins over both automatic answers.
void TFakeGameServer::AutoAnswer(uint32_t index, const std::string& payload)
{
    if (m_silent || payload.empty())
    {
        return;
    }
    uint8_t id = uint8_t(payload[0]);
    // The sequence number is the four bytes after the id, so 5 bytes are the least that can be
    // answered.
    if (m_autoAck && id == CLIENT_ENVELOPE && payload.size() >= 5)
    {
        SendLocked(index, Framed(Ack(ReadU32(payload, 1))));
    }
    else if (m_autoPingReply && id == CLIENT_PING && payload.size() == 6)
    {
        // The stamp starts at offset 2, after the id and one byte that is not looked at.
        SendLocked(index, Framed(PingReply(ReadU32(payload, 2))));
    }
}

// The caller must hold m_lock. Returns 1 only when all the bytes were handed to the socket.
int32_t TFakeGameServer::SendLocked(uint32_t index, const std::string& bytes)
{
    int socket = m_peers[index].Socket;
    if (socket == -1 || !m_peers[index].Open)
    {
        return 0;
    }
    size_t done = 0;
    // A single send may take only part of the bytes, so it repeats from where the last one
    // stopped. MSG_NOSIGNAL turns a vanished peer into an error instead of a SIGPIPE that would
    // end the process.
    while (done < bytes.size())
    {
        ssize_t sent = send(socket, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent <= 0)
        {
            return 0;
        }
        done += size_t(sent);
    }
    return 1;
}

// The caller must hold m_lock. It counts down with i - 1 because an unsigned index could never go
// below 0 to end the loop.
int32_t TFakeGameServer::NewestOpen() const
{
    for (size_t i = m_peers.size(); i > 0; --i)
    {
        if (m_peers[i - 1].Open && m_peers[i - 1].Socket != -1)
        {
            return int32_t(i - 1);
        }
    }
    return -1;
}

int32_t TFakeGameServer::Send(const std::string& payload)
{
    return SendRaw(Framed(payload));
}

// Sends the bytes without a length prefix, so a test can send partial or malformed frames.
int32_t TFakeGameServer::SendRaw(const std::string& bytes)
{
    std::lock_guard<std::mutex> guard(m_lock);
    int32_t index = NewestOpen();
    if (index < 0 || m_silent)
    {
        return 0;
    }
    return SendLocked(uint32_t(index), bytes);
}

int32_t TFakeGameServer::CloseConnection()
{
    std::lock_guard<std::mutex> guard(m_lock);
    int32_t index = NewestOpen();
    if (index < 0)
    {
        return 0;
    }
    // The thread sees the end of the stream and closes the descriptor.
    shutdown(m_peers[size_t(index)].Socket, SHUT_RDWR);
    // Sending stops at once and an older open peer becomes the newest, while Socket stays set
    // until the thread has closed it.
    m_peers[size_t(index)].Open = false;
    return 1;
}

void TFakeGameServer::SetAutoAck(bool on)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_autoAck = on;
}

void TFakeGameServer::SetAutoPingReply(bool on)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_autoPingReply = on;
}

void TFakeGameServer::SetSilent(bool on)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Incoming frames are still read and recorded; only sending is held back.
    m_silent = on;
}

void TFakeGameServer::SetCloseOnAccept(bool on)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Affects only connections accepted from now on.
    m_closeOnAccept = on;
}

// Counts every connection since Start, closed ones included, and returns at once if there are
// already enough.
int32_t TFakeGameServer::WaitConnections(uint32_t count, uint32_t timeoutMs)
{
    std::unique_lock<std::mutex> guard(m_lock);
    return m_changed.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                              [&] { return m_peers.size() >= count; })
               ? 1
               : 0;
}

int32_t TFakeGameServer::WaitFrames(size_t count, uint32_t timeoutMs)
{
    std::unique_lock<std::mutex> guard(m_lock);
    // The count is the total since Start, oversized frames included, not the number of new ones.
    return m_changed.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                              [&] { return m_frames.size() >= count; })
               ? 1
               : 0;
}

int32_t TFakeGameServer::WaitClosed(uint32_t connection, uint32_t timeoutMs)
{
    std::unique_lock<std::mutex> guard(m_lock);
    // A connection that has not been accepted yet does not count as closed. Connections are
    // numbered from 0 in the order they were accepted.
    return m_changed.wait_for(
               guard, std::chrono::milliseconds(timeoutMs),
               [&] { return connection < m_peers.size() && m_peers[connection].Socket == -1; })
               ? 1
               : 0;
}

std::vector<TFakeGameServer::SFrame> TFakeGameServer::GetFrames() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Returns a copy, so the caller can read it while the thread adds more.
    return m_frames;
}

uint32_t TFakeGameServer::GetConnectionCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return uint32_t(m_peers.size());
}

std::string TFakeGameServer::Framed(const std::string& payload)
{
    // The prefix counts the payload alone: 5 bytes of payload make 9 on the wire.
    return U32(uint32_t(payload.size())) + payload;
}

std::string TFakeGameServer::U32(uint32_t value)
{
    std::string bytes(4, '\0');
    SByteWriter(&bytes[0], bytes.size()).Write(value);
    return bytes;
}

std::string TFakeGameServer::PingReply(uint32_t stamp)
{
    return std::string(1, '\x01') + U32(stamp);
}

std::string TFakeGameServer::ContainerBody(const std::vector<std::string>& messages)
{
    std::string body;
    for (const std::string& message : messages)
    {
        char length[2];
        // The length field has 16 bits, so a message may hold at most 65535 bytes.
        SByteWriter(length, sizeof(length)).Write(static_cast<uint16_t>(message.size()));
        body.append(length, sizeof(length));
        body += message;
    }
    return body;
}

std::string TFakeGameServer::Container(const std::vector<std::string>& messages)
{
    // The second byte tells the two forms apart: 0 for a plain body, 1 for a packed one.
    return std::string(2, '\0') + ContainerBody(messages);
}

std::string TFakeGameServer::PackedContainer(const std::vector<std::string>& messages)
{
    std::string packed = LzoPack(ContainerBody(messages));
    return packed.empty() ? std::string() : PackedContainerOf(packed);
}

std::string TFakeGameServer::PackedContainerOf(const std::string& body)
{
    // Written as a list of characters because a string literal would end at its leading zero byte.
    // The body is taken as it is, so it need not unpack.
    return std::string{'\x00', '\x01'} + body;
}

std::string TFakeGameServer::LzoPack(const std::string& body)
{
    SMLZOCompressor compressor;
    std::string packed(size_t(SMLZOCompressor::GetWorstCaseSize(uint32_t(body.size()))), '\0');
    // Goes in as the buffer's capacity and comes back as the packed size, to which the buffer is
    // then cut.
    uint32_t length = uint32_t(packed.size());
    if (!compressor.Compress(&packed[0], &length, body.data(), uint32_t(body.size())))
    {
        return std::string();
    }
    packed.resize(length);
    return packed;
}

std::string TFakeGameServer::ScriptCall(uint32_t index, const std::string& packedArguments)
{
    return std::string(1, '\x02') + U32(index) + packedArguments;
}

std::string TFakeGameServer::Ack(uint32_t sequence)
{
    return std::string(1, '\x67') + U32(sequence);
}

std::string TFakeGameServer::LoginAnswer(uint8_t kind, const std::string& body)
{
    return std::string{'\x03', char(kind)} + body;
}

uint32_t TFakeGameServer::PredictStatusId(uint32_t n)
{
    constexpr int64_t FIRST_ID = -1000;
    // Computed in 64 bits so that the sign can be tested: n = 0 gives -1000, 999 gives -1, and
    // 1000 reaches 0 and so becomes 1.
    const int64_t id = FIRST_ID + int64_t(n);
    // The client's counter skips 0: from there on every id is one further.
    return uint32_t(id >= 0 ? id + 1 : id);
}

std::string TFakeGameServer::RmvStatus(uint32_t serial, uint32_t instanceId)
{
    return std::string(1, '\x58') + U32(serial) + U32(instanceId);
}

std::string TFakeGameServer::ChgStatus(uint32_t instanceId, uint8_t kind, int32_t value)
{
    // A negative value travels as its two's complement bits, so -1 is sent as four 0xFF bytes.
    return std::string(1, '\x59') + U32(instanceId) + std::string(1, char(kind)) +
           U32(uint32_t(value));
}
