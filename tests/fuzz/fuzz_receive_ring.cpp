#include <algorithm>
#include <cstring>

#include "engine/base/io/SFifo.h"
#include "tests/fuzz/TFuzzTarget.h"

// A connection's receive ring under a peer's bytes: the input is a program
// of steps that write bytes of the input into the ring as the I/O thread
// does with what the socket gives, and read it back as scripts do with
// RecvPak (framed packets) and Recv (raw bytes of any length). Nothing read
// may lie outside the ring's buffer; a record longer than the largest packet
// is reported, which is where the connection closes.
namespace
{
constexpr uint32_t RING_BYTES = 4096;
constexpr uint32_t LARGEST = 1024;

// Whether the `count` bytes at `bytes` lie in the ring's buffer.
bool Inside(const SFifo& ring, const uint8_t* bytes, uint32_t count)
{
    const uint8_t* base = ring.GetBase();
    return bytes >= base && count <= ring.GetCapacity() &&
           bytes - base <= static_cast<ptrdiff_t>(ring.GetCapacity() - count);
}

uint32_t Touch(const uint8_t* bytes, uint32_t count)
{
    uint32_t sum = 0;
    for (uint32_t i = 0; i < count; ++i)
        sum += bytes[i];
    return sum;
}
} // namespace

TFUZZ_TARGET(receive_ring)
{
    SFifo ring;
    TFUZZ_CHECK(ring.Create(RING_BYTES, LARGEST) == 1);
    size_t pos = 0;
    uint32_t sum = 0;
    while (pos < size)
    {
        const uint8_t step = data[pos++];
        if (step & 1)
        {
            // The I/O thread: as many of the next bytes as there is room for.
            uint32_t room = 0;
            uint8_t* space = ring.GetWriteSpace(&room);
            const size_t count = std::min<size_t>(
                {static_cast<size_t>(step >> 1) * 9 + 1, size - pos, static_cast<size_t>(room)});
            if (!space || count == 0)
                continue;
            TFUZZ_CHECK(Inside(ring, space, static_cast<uint32_t>(count)));
            std::memcpy(space, data + pos, count);
            TFUZZ_CHECK(ring.CommitWrite(static_cast<uint32_t>(count)) == 1);
            pos += count;
        }
        else if (step & 2)
        {
            uint32_t length = 0;
            const uint8_t* payload = ring.GetPacket(&length);
            if (payload)
            {
                TFUZZ_CHECK(length > 0 && length <= LARGEST);
                TFUZZ_CHECK(Inside(ring, payload, length));
                sum += Touch(payload, length);
            }
            else
            {
                TFUZZ_CHECK(length == 0);
                // A hostile length: the connection closes here.
                if (ring.HasOversizedRecord())
                    return;
            }
        }
        else
        {
            const uint32_t count = static_cast<uint32_t>(step >> 2) * 23u % (LARGEST + 64u);
            const uint8_t* bytes = ring.Read(count);
            if (bytes)
            {
                TFUZZ_CHECK(count > 0 && count <= LARGEST);
                TFUZZ_CHECK(Inside(ring, bytes, count));
                sum += Touch(bytes, count);
            }
        }
    }
    (void)sum;
}
